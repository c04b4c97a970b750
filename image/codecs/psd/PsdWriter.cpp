#include "base/Rounding.h"
#include "image/codecs/Writing.h"
#include "image/codecs/coding/BitStreams.h"
#include "image/codecs/coding/PackBits.h"
#include "image/codecs/jpeg/Jpeg.h"
#include "image/codecs/psd/Psd.h"
#include "image/codecs/psd/PsdFormat.h"

using namespace Psd;

namespace {

struct TModeRow {
    TIEPixelFormat Format;
    TMode Mode;
    const char* Profile;
};

constexpr TModeRow Modes[] = {{ie24RGB, TMode::RGB, "RGB "},  {ie1g, TMode::Bitmap, "GRAY"},
                              {ie8p, TMode::Indexed, "RGB "}, {ie8g, TMode::Gray, "GRAY"},
                              {ie16g, TMode::Gray, "GRAY"},   {ie48RGB, TMode::RGB, "RGB "},
                              {ieCMYK, TMode::CMYK, "CMYK"},  {ieCIELab, TMode::Lab, "Lab "}};

/// Bitmap and indexed documents can have neither layers nor an alpha channel.
const TModeRow& ChooseMode(TIEPixelFormat format, bool hasLayers) {
    if (format == ie32f || (hasLayers && format == ie1g))
        format = format == ie1g ? ie8g : ie16g;
    const auto row = std::ranges::find(Modes, format, &TModeRow::Format);
    return row == std::end(Modes) || (hasLayers && format == ie8p) ? Modes[0] : *row;
}

/// One channel of a bitmap.
struct TChannel {
    int Id;
    const TIEBitmap* Bitmap;
};

/// Writes the sections of one document.
class TPsdWriter {
public:
    TPsdWriter(const TModeRow& mode, const TIOParamsVals& params)
        : FMode(mode), FDepth(BitsPerPixelOf(mode.Format) / ChannelCountOf(mode.Format)), FParams(params) {}

    void Write(TByteWriter& out, const TIEBitmap& bitmap, std::span<const TPsdLayer> layers,
               TProgressRec& progress) const {
        TIEBitmap merged = bitmap.Converted(FMode.Format);
        if (VisibleAlpha(bitmap))
            ChangeMatte(merged, TMatte::Add);
        std::vector<TChannel> channels = ColorChannels(merged);
        if (const TIEBitmap* alpha = VisibleAlpha(bitmap))
            channels.push_back({AlphaChannelId, alpha});
        out.SetOrder(TByteOrder::Big);
        out.Text(Signature).U16(IsLarge() ? 2 : 1).Fill(6).U16(uint16_t(channels.size()));
        out.U32(bitmap.Height()).U32(bitmap.Width()).U16(uint16_t(FDepth)).U16(uint16_t(FMode.Mode));
        out.U32(FMode.Mode == TMode::Indexed ? 3 * PaletteSize : 0);
        for (const auto channel : {&TRGB::r, &TRGB::g, &TRGB::b}) {
            for (int i = 0; FMode.Mode == TMode::Indexed && i < PaletteSize; ++i)
                out.U8(merged.Palette[i].*channel);
        }
        const QByteArray resources = Resources();
        out.U32(uint32_t(resources.size())).Bytes(resources);
        const QByteArray section = layers.empty() ? QByteArray() : LayerSection(layers, VisibleAlpha(bitmap));
        WriteLength(out, section.size()).Bytes(section);
        progress.Start(int64_t(bitmap.Height()) * std::ssize(channels));
        out.Bytes(Packed(channels, progress));
    }

private:
    bool IsLarge() const { return FParams.PSD_LargeDocumentFormat; }

    TByteWriter& WriteLength(TByteWriter& out, uint64_t length) const {
        return IsLarge() ? out.U64(length) : out.U32(uint32_t(length));
    }

    static std::vector<TChannel> ColorChannels(const TIEBitmap& bitmap) {
        std::vector<TChannel> channels;
        for (int id = 0; id < bitmap.ChannelCount(); ++id)
            channels.push_back({id, &bitmap});
        return channels;
    }

    std::vector<uint8_t> Row(TChannel channel, int y) const {
        const TIEBitmap& bitmap = *channel.Bitmap;
        std::vector<uint8_t> row;
        if (FDepth == 1) {
            std::ranges::transform(RowBytes(bitmap, y), std::back_inserter(row), std::bit_not());
            return row;
        }
        const TChannelPlace place(bitmap.PixelFormat(), std::max(channel.Id, 0));
        for (size_t x = 0; x < size_t(bitmap.Width()); ++x) {
            const uint8_t* sample = bitmap.ScanLine(y) + x * place.PixelSize + place.Offset;
            const int value = place.SampleSize == 2 ? qFromUnaligned<uint16_t>(sample) : (*sample ^ place.Flip) * 257;
            row.push_back(uint8_t(value >> 8));
            if (FDepth == 16)
                row.push_back(uint8_t(value));
        }
        return row;
    }

    QByteArray Packed(std::span<const TChannel> channels, TProgressRec& progress) const {
        TByteWriter counts(TByteOrder::Big);
        counts.U16(uint16_t(TCompression::PackBits));
        QByteArray rows;
        for (const TChannel& channel : channels) {
            for (int y = 0; y < channel.Bitmap->Height(); ++y) {
                const qsizetype start = rows.size();
                PackBits(Row(channel, y), rows);
                IsLarge() ? counts.U32(uint32_t(rows.size() - start)) : counts.U16(uint16_t(rows.size() - start));
                progress.Advance();
            }
        }
        return counts.Bytes(rows).Take();
    }

    QByteArray Thumbnail() const {
        const TIEBitmap& thumbnail = FParams.EXIF_Bitmap;
        if (thumbnail.IsEmpty())
            return {};
        const QByteArray jpeg = EncodeJPEG(thumbnail, {});
        const auto rowSize = uint32_t(RowSizeAligned(thumbnail.Width(), 24, 32));
        TByteWriter out(TByteOrder::Big);
        out.U32(1).U32(thumbnail.Width()).U32(thumbnail.Height()).U32(rowSize).U32(rowSize * thumbnail.Height());
        return out.U32(uint32_t(jpeg.size())).U16(24).U16(1).Bytes(jpeg).Take();
    }

    QByteArray Resources() const {
        const std::pair<TResource, QByteArray> resources[] = {
            {TResource::Resolution, PhotoshopResolution(FParams)},
            {TResource::Iptc, FParams.IPTC_Info.SaveToStandardBuffer(false)},
            {TResource::Icc, ProfileToEmbed(FParams, FMode.Profile)},
            {TResource::Thumbnail, Thumbnail()},
            {TResource::Xmp, FParams.XMP_Info},
        };
        TByteWriter out(TByteOrder::Big);
        for (const auto& [id, data] : resources) {
            if (!data.isEmpty())
                out.Text(BlockSignature).U16(uint16_t(id)).U16(0).U32(uint32_t(data.size())).Bytes(data).Align(2);
        }
        return out.Take();
    }

    static TByteWriter& WriteBounds(TByteWriter& out, const TPsdLayer& layer) {
        return out.I32(layer.PosY)
            .I32(layer.PosX)
            .I32(layer.PosY + layer.Bitmap.Height())
            .I32(layer.PosX + layer.Bitmap.Width());
    }

    void WriteLayer(TByteWriter& records, QByteArray& data, const TPsdLayer& layer, const TPsdLayer* mask) const {
        constexpr int MaskDataSize = 20;
        TIEBitmap pixels = layer.Bitmap.Converted(FMode.Format);
        const TIEBitmap maskPixels = mask ? mask->Bitmap.Converted(ie8g) : TIEBitmap();
        std::vector<TChannel> channels = ColorChannels(pixels);
        channels.insert(channels.begin(), {AlphaChannelId, &pixels.AlphaChannel()});
        TByteWriter extra(TByteOrder::Big);
        extra.U32(mask ? MaskDataSize : 0);
        if (mask) {
            channels.push_back({MaskChannelId, &maskPixels});
            WriteBounds(extra, *mask).Fill(4);
        }
        const QByteArray name = layer.Name.left(UINT8_MAX);
        extra.U32(0).U8(uint8_t(name.size())).Bytes(name).Align(4);

        WriteBounds(records, layer).U16(uint16_t(channels.size()));
        TProgressRec silent;
        for (const TChannel& channel : channels) {
            const QByteArray packed = Packed({&channel, 1}, silent);
            WriteLength(records.I16(int16_t(channel.Id)), packed.size());
            data.append(packed);
        }
        records.Text(BlockSignature).Text("norm").U8(LimitByte(Round(layer.Opacity * 255))).U8(!layer.Cropped);
        records.U8(layer.Visible ? 0 : HiddenFlag).U8(0).U32(uint32_t(extra.Size())).Bytes(extra.Data());
    }

    /// A negative count says that the merged image's extra channel is its transparency.
    QByteArray LayerSection(std::span<const TPsdLayer> layers, bool isTransparent) const {
        TByteWriter info(TByteOrder::Big);
        info.I16(int16_t(std::ranges::count(layers, false, &TPsdLayer::IsMask) * (isTransparent ? -1 : 1)));
        QByteArray data;
        for (size_t i = 0; i < layers.size(); ++i) {
            if (!layers[i].IsMask)
                WriteLayer(info, data, layers[i],
                           i + 1 < layers.size() && layers[i + 1].IsMask ? &layers[i + 1] : nullptr);
        }
        info.Bytes(data).Align(2);
        TByteWriter section(TByteOrder::Big);
        return WriteLength(section, info.Size()).Bytes(info.Data()).U32(0).Take();
    }

    const TModeRow& FMode;
    int FDepth;
    const TIOParamsVals& FParams;
};

} // namespace

QByteArray PhotoshopResolution(const TIOParamsVals& params) {
    const QSize dpi = ResolutionOf(params);
    return TByteWriter(TByteOrder::Big)
        .U32(dpi.width() << 16)
        .U16(1)
        .U16(1)
        .U32(dpi.height() << 16)
        .U16(1)
        .U16(1)
        .Take();
}

void PSDSaveLayers(TByteWriter& out, const TIEBitmap& merged, std::span<const TPsdLayer> layers, TIOParamsVals& params,
                   TProgressRec& progress) {
    RequireSides(merged, params.PSD_LargeDocumentFormat ? 300'000 : 30'000, "Photoshop");
    // Only a layer can be transparent.
    if (layers.empty() && VisibleAlpha(merged))
        return PSDSaveLayers(out, merged, std::array{TPsdLayer{.Bitmap = merged, .Name = "Layer 1"}}, params, progress);
    TPsdWriter(ChooseMode(merged.PixelFormat(), !layers.empty()), params).Write(out, merged, layers, progress);
}

void PSDSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
    PSDSaveLayers(out, bitmap, {}, params, progress);
}
