#include "base/ByteReader.h"
#include "base/Deflate.h"
#include "image/codecs/Reading.h"
#include "image/codecs/coding/BitStreams.h"
#include "image/codecs/coding/PackBits.h"
#include "image/codecs/jpeg/Jpeg.h"
#include "image/codecs/psd/Psd.h"
#include "image/codecs/psd/PsdFormat.h"

#include <QRect>
#include <cmath>
#include <optional>

using namespace Psd;

namespace {

struct TPsdHeader {
    bool IsLarge = false;
    int Channels = 0;
    int64_t Height = 0;
    int64_t Width = 0;
    int Depth = 0;
    TMode Mode = TMode::RGB;

    uint64_t ReadLength(TByteReader& in) const { return IsLarge ? in.U64() : in.U32(); }

    TIEPixelFormat PixelFormat() const {
        const bool isFloat = Depth == 32;
        if ((Depth == 1) != (Mode == TMode::Bitmap) || (Depth != 1 && Depth != 8 && Depth != 16 && !isFloat) ||
            (isFloat && Mode != TMode::RGB && Mode != TMode::Gray))
            ThrowUnsupported("Photoshop");
        switch (Mode) {
        case TMode::Bitmap:
            return ie1g;
        case TMode::Indexed:
            return ie8p;
        case TMode::RGB:
            return Depth >= 16 ? ie48RGB : ie24RGB;
        case TMode::CMYK:
            return ieCMYK;
        case TMode::Lab:
            return ieCIELab;
        default:
            return Depth >= 16 ? ie16g : ie8g;
        }
    }
};

TPsdHeader ReadHeader(TByteReader& in) {
    constexpr int MaxChannels = 56;
    const bool isSigned = StartsWith(in.Bytes(Signature.size()), Signature);
    const uint16_t version = in.U16();
    in.Skip(6);
    const TPsdHeader header{version == 2, in.U16(), in.U32(), in.U32(), in.U16(), in.Enum16<TMode>()};
    if (!isSigned || version < 1 || version > 2 || header.Channels < 1 || header.Channels > MaxChannels ||
        header.Mode > TMode::Lab)
        throw EFormatError("The file is not a Photoshop document.");
    return header;
}

/// Reads the rows of the channels that share one compression field.
class TChannelReader {
public:
    TChannelReader(TByteReader in, const TPsdHeader& header, QSize size, int channels)
        : FHeader(header), FCompression(in.Enum16<TCompression>()), FHeight(size.height()) {
        constexpr uint64_t MaxExpansion = 1032;
        const uint64_t rows = uint64_t(size.height()) * channels;
        const uint64_t rowSize = PackedSize(size.width(), header.Depth);
        // Counted over the whole channel, as a narrow one's rows may each take less than a byte.
        in.Require(uint64_t(size.height()) * rowSize / MaxExpansion);
        FRow.resize(rowSize);
        if (FCompression == TCompression::PackBits)
            FCounts = in.Sub(rows * (header.IsLarge ? 4 : 2));
        else if (FCompression > TCompression::ZipWithPrediction)
            ThrowUnsupported("Photoshop");
        else if (FCompression != TCompression::Raw)
            FInflater = std::make_unique<TInflater>(in.At(in.Position()).Rest(), TDeflateWrapper::Zlib);
        FIn = in;
        FNextPlane = in.Position();
    }

    /// Reads the next channel into that of `bitmap`. Where the bitmap has 8 bits, deeper samples give their high byte.
    /// Returns how many rows the data held: fewer where it ends early or is damaged.
    int ReadInto(TIEBitmap& bitmap, int channel, TProgressRec& progress) {
        for (int y = 0; y < bitmap.Height(); ++y) {
            try {
                if (y == 0)
                    StartPlane();
                ReadRow();
            } catch (const EFormatError&) {
                return y;
            }
            StoreRow(bitmap, channel, bitmap.ScanLine(y));
            progress.Advance();
        }
        return bitmap.Height();
    }

private:
    /// A channel starts where the rows of the one before end, however many of them could be read. One deflated
    /// stream runs through them all.
    void StartPlane() {
        if (FInflater)
            return;
        const uint64_t countSize = FHeader.IsLarge ? 4 : 2;
        FIn.Seek(std::min(FNextPlane, FIn.Size()));
        uint64_t size = uint64_t(FHeight) * FRow.size();
        if (FCompression == TCompression::PackBits) {
            FCounts.Seek(FPlane * FHeight * countSize);
            TByteReader counts = FCounts;
            size = 0;
            for (int y = 0; y < FHeight; ++y)
                size += FHeader.IsLarge ? counts.U32() : counts.U16();
        }
        FNextPlane += size;
        ++FPlane;
    }

    void ReadRow() {
        size_t count = FRow.size();
        if (FInflater)
            count = FInflater->Read(FRow);
        else if (FCompression == TCompression::PackBits)
            count = UnpackBits(FIn.Bytes(FHeader.IsLarge ? FCounts.U32() : FCounts.U16()), FRow);
        else
            std::ranges::copy(FIn.Bytes(count), FRow.begin());
        if (count < FRow.size())
            ThrowCutOff();
        const size_t step = PackedSize(1, FHeader.Depth);
        if (FCompression == TCompression::ZipWithPrediction && step == 4)
            return UndoFloatPrediction();
        for (size_t i = step; FCompression == TCompression::ZipWithPrediction && i < count; i += step) {
            if (step == 1)
                FRow[i] += FRow[i - 1];
            else
                qToBigEndian(uint16_t(qFromBigEndian<uint16_t>(&FRow[i]) + qFromBigEndian<uint16_t>(&FRow[i - 2])),
                             &FRow[i]);
        }
    }

    /// Floats are predicted by their bytes, which are sorted by significance first.
    void UndoFloatPrediction() {
        for (size_t i = 1; i < FRow.size(); ++i)
            FRow[i] += FRow[i - 1];
        const std::vector<uint8_t> planes = FRow;
        const size_t count = FRow.size() / 4;
        for (size_t i = 0; i < count * 4; ++i)
            FRow[i] = planes[i % 4 * count + i / 4];
    }

    void StoreRow(const TIEBitmap& bitmap, int channel, uint8_t* out) {
        if (bitmap.PixelFormat() == ie1g) {
            InvertBytes(FRow);
            std::ranges::copy(FRow, out);
            return;
        }
        const TChannelPlace place(bitmap.PixelFormat(), channel);
        const size_t step = FHeader.Depth / 8;
        out += place.Offset;
        for (size_t i = 0; i < FRow.size(); i += step, out += place.PixelSize) {
            if (step == 4) {
                // Samples of light from 0 to 1, which are shown as they are.
                const float light = std::bit_cast<float>(qFromBigEndian<uint32_t>(&FRow[i]));
                // A sample that is no number is taken as dark.
                const auto level = uint16_t(std::isnan(light) ? 0 : std::clamp(light, 0.0f, 1.0f) * 65535 + 0.5f);
                if (place.SampleSize == 2)
                    qToUnaligned(level, out);
                else
                    *out = uint8_t(level >> 8);
            } else if (place.SampleSize == 2)
                qToUnaligned(qFromBigEndian<uint16_t>(&FRow[i]), out);
            else
                *out = FRow[i] ^ place.Flip;
        }
    }

    const TPsdHeader& FHeader;
    TCompression FCompression;
    TByteReader FIn;
    TByteReader FCounts;
    std::unique_ptr<TInflater> FInflater;
    std::vector<uint8_t> FRow;
    int FHeight;
    uint64_t FPlane = 0;
    uint64_t FNextPlane = 0;
};

/// The value that a channel which did not arrive takes: no ink, no colour, or none of the primary.
void FillMissingRows(TIEBitmap& bitmap, int channel, int first, int last) {
    if (first >= last)
        return;
    const TChannelPlace place(bitmap.PixelFormat(), channel);
    const uint8_t neutral = bitmap.PixelFormat() == ieCMYK ? 0xFF : 0;
    for (int y = first; y < last; ++y) {
        uint8_t* out = bitmap.ScanLine(y) + place.Offset;
        for (int x = 0; x < bitmap.Width(); ++x, out += place.PixelSize)
            std::fill_n(out, place.SampleSize, neutral);
    }
}

struct TLayerRecord {
    TPsdLayer Layer;
    QRect Bounds;
    QRect MaskBounds;
    std::vector<std::pair<int, uint64_t>> Channels; ///< Each one's id and size.
};

QRect ReadBounds(TByteReader& in) {
    constexpr int MaxCoordinate = 1 << 29;
    const auto next = [&] { return std::clamp(in.I32(), -MaxCoordinate, MaxCoordinate); };
    const int top = next(), left = next(), bottom = next(), right = next();
    return {left, top, right - left, bottom - top};
}

TLayerRecord ReadLayerRecord(TByteReader& in, const TPsdHeader& header) {
    TLayerRecord record{.Bounds = ReadBounds(in)};
    for (int count = in.U16(); count > 0; --count)
        record.Channels.push_back({in.I16(), header.ReadLength(in)});
    in.Skip(8); // The blend mode.
    record.Layer.PosX = record.Bounds.x();
    record.Layer.PosY = record.Bounds.y();
    record.Layer.Opacity = in.U8() / 255.0;
    record.Layer.Cropped = in.U8() == 0;
    record.Layer.Visible = !(in.U8() & HiddenFlag);
    in.Skip(1);
    TByteReader extra = in.Sub(in.U32());
    if (TByteReader mask = extra.Sub(extra.U32()); !mask.AtEnd())
        record.MaskBounds = ReadBounds(mask);
    extra.Skip(extra.U32()); // The blending ranges.
    record.Layer.Name = ToByteArray(extra.Bytes(extra.U8()));
    return record;
}

/// A document whose sections have been found and whose resources have been read.
class TPsdDocument {
public:
    TPsdDocument(TBytes data, TIOParamsVals& params)
        : FIn(data, TByteOrder::Big), FHeader(ReadHeader(FIn)), FParams(params) {
        constexpr int DefaultDpi = 96;
        DescribeImage(params, FHeader.Width, FHeader.Height, FHeader.Depth, FHeader.Channels);
        DescribeResolution(params, DefaultDpi, DefaultDpi);
        const TBytes colors = FIn.Bytes(FIn.U32());
        for (size_t i = 0; FHeader.Mode == TMode::Indexed && colors.size() >= 3 * PaletteSize && i < PaletteSize; ++i)
            params.ColorMap.push_back(PackRGB(colors[i], colors[PaletteSize + i], colors[2 * PaletteSize + i]));
        ReadResources(FIn.Sub(FIn.U32()));
        FLayerSection = CutSub(FIn, FHeader.ReadLength(FIn));
    }

    TIEBitmap ReadMerged(TProgressRec& progress) {
        const QSize size(FParams.Width, FParams.Height);
        TChannelReader reader(FIn, FHeader, size, FHeader.Channels);
        TIEBitmap bitmap = NewBitmap(size);
        const int colors = bitmap.ChannelCount();
        // Further channels are selections that were kept, unless the document says that the first is transparency.
        const bool hasAlpha =
            FHeader.Channels > colors && FHeader.Depth > 1 && FHeader.Mode != TMode::Indexed && HasMergedTransparency();
        if (FHeader.Channels < colors)
            ThrowUnsupported("Photoshop");
        progress.Start(int64_t(size.height()) * (colors + hasAlpha));
        // The channels follow one another, so where the data ends early, the later ones reach fewer rows. The rows
        // that any colour reached are shown, with the colours that did not reach them left out, and the
        // transparency is dropped if it was not all there.
        std::vector<int> reached;
        for (int channel = 0; channel < colors; ++channel)
            reached.push_back(reader.ReadInto(bitmap, channel, progress));
        const int shown = std::ranges::max(reached);
        RequireShareOfRows(shown, size.height(),
                           uint64_t(size.height()) * (PackedSize(size.width(), bitmap.BitCount()) + size.width()));
        for (int channel = 0; channel < colors; ++channel)
            FillMissingRows(bitmap, channel, reached[channel], shown);
        const bool hasAllAlpha =
            hasAlpha && reader.ReadInto(bitmap.AllocateAlphaChannel(), 0, progress) == size.height();
        if (hasAlpha && !hasAllAlpha)
            bitmap.RemoveAlphaChannel();
        if (hasAllAlpha && HasMergedTransparency())
            ChangeMatte(bitmap, TMatte::Remove);
        if (FHeader.Mode == TMode::Indexed && FTransparentIndex < PaletteSize)
            ApplyTransparentIndex(bitmap, uint8_t(FTransparentIndex));
        if (shown < size.height() && !KeepDecodedRows(bitmap, FParams, 0, shown))
            ThrowCutOff();
        FParams.IsIncomplete |= (hasAlpha && !hasAllAlpha) || std::ranges::min(reached) < size.height();
        DeliverBitmap(bitmap, FParams, true);
        return bitmap;
    }

    /// Whether the merged picture shows the document. Writers may leave it white and the layers to be composed.
    bool HasRealMergedData() const { return FHasRealMergedData; }

    std::vector<TPsdLayer> ReadLayers(TProgressRec& progress) {
        TByteReader section = FLayerSection;
        TByteReader in = section.AtEnd() ? TByteReader() : CutSub(section, FHeader.ReadLength(section));
        if (in.AtEnd())
            in = DeepLayerInfo();
        std::vector<TLayerRecord> records;
        for (int count = in.AtEnd() ? 0 : std::abs(in.I16()); count > 0; --count) {
            try {
                records.push_back(ReadLayerRecord(in, FHeader));
            } catch (const EFormatError&) {
                FParams.IsIncomplete = true;
                break;
            }
        }
        std::vector<TPsdLayer> layers;
        progress.Start(std::ssize(records));
        for (TLayerRecord& record : records) {
            ReadLayerChannels(in, record, layers);
            progress.Advance();
        }
        return layers;
    }

private:
    /// The next `size` bytes, or those that the data holds where it ends early.
    TByteReader CutSub(TByteReader& in, uint64_t size) {
        FParams.IsIncomplete |= size > in.Remaining();
        return in.Sub(std::min(size, in.Remaining()));
    }

    /// Documents of 16 and 32 bits keep their layers in a block of further layer information, without a length of
    /// their own. Empty where there is none.
    TByteReader DeepLayerInfo() {
        constexpr std::string_view LongKeys[] = {"Lr16", "Lr32", "Layr", "Mt16", "Mt32", "Mtrn",
                                                 "Alph", "FMsk", "lnk2", "FEid", "FXid", "PxSD"};
        try {
            TByteReader section = FLayerSection;
            section.Skip(std::min(FHeader.ReadLength(section), section.Remaining()));
            section.Skip(std::min<uint64_t>(section.U32(), section.Remaining())); // The global mask.
            while (section.Remaining() >= 12) {
                const std::string_view signature = AsText(section.Bytes(4));
                if (signature != BlockSignature && signature != "8B64")
                    return {};
                const std::string_view key = AsText(section.Bytes(4));
                const bool isLong = FHeader.IsLarge && std::ranges::count(LongKeys, key) > 0;
                const TByteReader body = CutSub(section, isLong ? section.U64() : section.U32());
                if (key == "Lr16" || key == "Lr32")
                    return body;
                // Writers pad a block to an even length or to four bytes.
                for (int pad = 0; pad < 3 && section.Remaining() >= 4; ++pad) {
                    const std::string_view next = AsText(section.At(section.Position()).Bytes(4));
                    if (next == BlockSignature || next == "8B64")
                        break;
                    section.Skip(1);
                }
            }
        } catch (const EFormatError&) {
            FParams.IsIncomplete = true;
        }
        return {};
    }

    /// A negative count of layers says so, or in deep documents, whose layers lie elsewhere, a block of its own.
    bool HasMergedTransparency() const {
        const size_t countPosition = FHeader.IsLarge ? 8 : 4;
        if (FLayerSection.Size() < countPosition + 2)
            return false;
        if (TByteReader in = FLayerSection; FHeader.ReadLength(in) > 0)
            return in.I16() < 0;
        return AsText(FLayerSection.Data()).find("Mt16") != std::string_view::npos;
    }

    TIEBitmap NewBitmap(QSize size) const {
        TIEBitmap bitmap(size.width(), size.height(), FHeader.PixelFormat());
        if (FHeader.Mode == TMode::Indexed && FParams.ColorMap.empty())
            ThrowCutOff();
        std::ranges::copy(FParams.ColorMap, bitmap.Palette.begin());
        return bitmap;
    }

    void ReadResources(TByteReader in) {
        try {
            while (!in.AtEnd()) {
                in.Skip(BlockSignature.size()); // Other programs sign their blocks differently.
                const auto id = in.Enum16<TResource>();
                in.Skip(in.U8() | 1);
                const uint32_t size = in.U32();
                ReadResource(id, in.Sub(size));
                in.Skip(size % 2);
            }
        } catch (const EFormatError&) {
            // Damage here costs only metadata.
        }
    }

    void ReadResource(TResource id, TByteReader in) {
        if (id == TResource::Resolution && in.Size() >= 16)
            DescribeResolution(FParams, in.At(0).U32() / 65536.0, in.At(8).U32() / 65536.0);
        else if (id == TResource::Iptc)
            FParams.IPTC_Info.LoadFromStandardBuffer(in.Data());
        else if (id == TResource::Thumbnail && in.Size() > ThumbnailHeaderSize)
            ReadThumbnail(in.At(ThumbnailHeaderSize).Rest());
        else if (id == TResource::Icc)
            FParams.InputICCProfile.LoadFromBuffer(in.Data());
        else if (id == TResource::TransparentIndex && in.Size() >= 2)
            FTransparentIndex = in.U16();
        else if (id == TResource::VersionInfo && in.Size() >= 5)
            FHasRealMergedData = in.At(4).U8() != 0;
        else if (id == TResource::Xmp)
            FParams.SetXMP_Info(ToByteArray(in.Data()));
    }

    void ReadThumbnail(TBytes jpeg) {
        try {
            FParams.EXIF_Bitmap = DecodeJPEG(jpeg).Converted(ie24RGB);
        } catch (const EFormatError&) {
            FParams.EXIF_Bitmap.FreeImage();
        }
    }

    /// Where the data ends early or is damaged, a layer keeps the rows that its transparency and any of its colours
    /// reached, with the colours that did not reach them left out, and loses its mask unless that is whole.
    void ReadLayerChannels(TByteReader& in, TLayerRecord& record, std::vector<TPsdLayer>& layers) {
        TPsdLayer& layer = record.Layer;
        const bool isWanted = !record.Bounds.isEmpty() && FHeader.Depth > 1 &&
                              (FParams.PSD_SelectLayer.isEmpty() || layer.Name == FParams.PSD_SelectLayer);
        TPsdLayer mask{.PosX = record.MaskBounds.x(), .PosY = record.MaskBounds.y(), .Visible = false, .IsMask = true};
        TProgressRec silent;
        // The reader checks that the data can be meant to fill the channel before the bitmap is made for it.
        const auto read = [&](const TByteReader& data, QSize size, int channel, const auto& target) {
            std::optional<TChannelReader> reader;
            try {
                reader.emplace(data, FHeader, size, 1);
            } catch (const EFormatError&) {
                FParams.IsIncomplete = true;
                return 0;
            }
            const int rows = reader->ReadInto(target(), channel, silent);
            FParams.IsIncomplete |= rows < size.height();
            return rows;
        };
        const auto layerBitmap = [&]() -> TIEBitmap& {
            if (layer.Bitmap.IsEmpty())
                layer.Bitmap = NewBitmap(record.Bounds.size());
            return layer.Bitmap;
        };
        const int colors = ChannelCountOf(FHeader.PixelFormat());
        std::vector<int> reached(colors, -1); // -1 for a colour that the layer does not store.
        int shapeRows = INT_MAX;
        for (const auto& [id, size] : record.Channels) {
            const TByteReader data = CutSub(in, size);
            if (isWanted && id == MaskChannelId && !record.MaskBounds.isEmpty()) {
                const QSize maskSize = record.MaskBounds.size();
                const auto maskBitmap = [&]() -> TIEBitmap& {
                    mask.Bitmap.Allocate(maskSize.width(), maskSize.height(), ie8g);
                    return mask.Bitmap;
                };
                if (read(data, maskSize, 0, maskBitmap) < maskSize.height())
                    mask.Bitmap.FreeImage();
            } else if (isWanted && id == AlphaChannelId) {
                shapeRows = read(data, record.Bounds.size(), 0,
                                 [&]() -> TIEBitmap& { return layerBitmap().AllocateAlphaChannel(); });
            } else if (isWanted && id >= 0 && id < colors) {
                reached[id] = read(data, record.Bounds.size(), id, layerBitmap);
            }
        }
        if (layer.Bitmap.IsEmpty())
            return;
        const int height = layer.Bitmap.Height();
        const int colorRows = std::ranges::max(reached);
        const int shown = std::min(shapeRows, colorRows < 0 ? height : colorRows);
        for (int channel = 0; channel < colors; ++channel) {
            if (reached[channel] >= 0)
                FillMissingRows(layer.Bitmap, channel, reached[channel], shown);
        }
        if (shown < height && !KeepDecodedRows(layer.Bitmap, FParams, 0, shown))
            return;
        // Each layer needs the profile as the file has it, not as applied.
        const TIEICC profile = FParams.InputICCProfile;
        DeliverBitmap(layer.Bitmap, FParams, true);
        FParams.InputICCProfile = profile;
        layers.push_back(std::move(layer));
        if (!mask.Bitmap.IsEmpty())
            layers.push_back(std::move(mask));
    }

    TByteReader FIn;
    TPsdHeader FHeader;
    TIOParamsVals& FParams;
    TByteReader FLayerSection;
    int FTransparentIndex = PaletteSize;
    bool FHasRealMergedData = true;
};

} // namespace

void PSDLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    TPsdDocument document(data, params);
    if (preview)
        return;
    if (params.GetThumbnail && !params.EXIF_Bitmap.IsEmpty()) {
        bitmap = params.EXIF_Bitmap;
    } else if (params.PSD_SelectLayer.isEmpty() && !document.HasRealMergedData()) {
        const std::vector<TPsdLayer> layers = document.ReadLayers(progress);
        bitmap =
            layers.empty() ? document.ReadMerged(progress) : PSDComposeLayers(layers, {params.Width, params.Height});
    } else if (params.PSD_SelectLayer.isEmpty()) {
        try {
            bitmap = document.ReadMerged(progress);
        } catch (const EFormatError&) {
            // Where the merged picture did not arrive, the layers that did make it.
            const std::vector<TPsdLayer> layers = document.ReadLayers(progress);
            if (layers.empty())
                throw;
            bitmap = PSDComposeLayers(layers, {params.Width, params.Height});
            params.IsIncomplete = true;
        }
    } else {
        std::vector<TPsdLayer> layers = document.ReadLayers(progress);
        if (layers.empty())
            throw EFormatError("The document has no such layer.");
        bitmap = std::move(layers.front().Bitmap);
    }
}

std::vector<TPsdLayer> PSDLoadLayers(TBytes data, TIOParamsVals& params, TProgressRec& progress) {
    return TPsdDocument(data, params).ReadLayers(progress);
}

bool PSDProbe(TBytes data) {
    TByteReader in(data, TByteOrder::Big);
    ReadHeader(in);
    return true;
}
