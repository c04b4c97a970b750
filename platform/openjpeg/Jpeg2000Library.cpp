#include "platform/openjpeg/Jpeg2000Library.h"

#include "base/Errors.h"
#include "base/Limits.h"

#include <QBuffer>
#include <algorithm>
#include <atomic>
#include <bit>
#include <mutex>
#include <openjpeg.h>
#include <thread>

namespace {

using TCodec = std::unique_ptr<opj_codec_t, decltype(&opj_destroy_codec)>;
using TStream = std::unique_ptr<opj_stream_t, decltype(&opj_stream_destroy)>;

/// The library holds four bytes for every sample, and as much again while it works.
constexpr int64_t MaxSamples = Limits::MaxPixels / 2;

/// A few bytes can claim any size, so a large image must have some data behind it.
constexpr int64_t SamplesAlwaysAllowed = 1 << 26;
constexpr int64_t MaxSamplesPerByte = 1 << 11;

/// Below this, a picture decodes on one thread about as fast as the library starts its threads.
constexpr double ThreadedSamples = 1 << 22;

void Check(bool succeeded) {
    if (!succeeded)
        throw EFormatError("The JPEG 2000 data is damaged or not supported.");
}

QBuffer& BufferOf(void* user) {
    return *static_cast<QBuffer*>(user);
}

TStream OpenStream(QBuffer& buffer, QIODevice::OpenMode mode) {
    buffer.open(mode);
    TStream stream(opj_stream_default_create(mode == QIODevice::ReadOnly), opj_stream_destroy);
    Check(stream != nullptr);
    opj_stream_set_user_data(stream.get(), &buffer, nullptr);
    opj_stream_set_user_data_length(stream.get(), buffer.size());
    opj_stream_set_read_function(stream.get(), [](void* out, size_t count, void* user) {
        return size_t(BufferOf(user).atEnd() ? -1 : BufferOf(user).read(static_cast<char*>(out), qint64(count)));
    });
    opj_stream_set_write_function(stream.get(), [](void* bytes, size_t count, void* user) {
        return size_t(BufferOf(user).write(static_cast<char*>(bytes), qint64(count)));
    });
    static constexpr auto Seek = [](OPJ_OFF_T position, void* user) -> OPJ_BOOL {
        QBuffer& target = BufferOf(user);
        return position >= 0 && (target.isWritable() || position <= target.size()) && target.seek(position);
    };
    opj_stream_set_seek_function(stream.get(), Seek);
    opj_stream_set_skip_function(stream.get(), [](OPJ_OFF_T count, void* user) -> OPJ_OFF_T {
        return Seek(BufferOf(user).pos() + count, user) ? count : -1;
    });
    return stream;
}

OPJ_CODEC_FORMAT FormatOf(TJpeg2000Container container) {
    return container == TJpeg2000Container::JP2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K;
}

TJpeg2000ColorModel ColorModelOf(const opj_image_t& image) {
    if (image.numcomps < 3 || image.color_space == OPJ_CLRSPC_GRAY)
        return TJpeg2000ColorModel::Gray;
    if (image.color_space == OPJ_CLRSPC_CMYK && image.numcomps >= 4)
        return TJpeg2000ColorModel::CMYK;
    // A bare code stream names no colour space, but only chroma is ever subsampled.
    const bool isSubsampled = image.color_space != OPJ_CLRSPC_SRGB && image.comps[1].dx > image.comps[0].dx;
    const bool isYCbCr = image.color_space == OPJ_CLRSPC_SYCC || image.color_space == OPJ_CLRSPC_EYCC || isSubsampled;
    return isYCbCr ? TJpeg2000ColorModel::YCbCr : TJpeg2000ColorModel::RGB;
}

int CeilDiv(int64_t value, int64_t by) {
    return int((value + by - 1) / by);
}

/// A rectangle of the reference grid, ending before `X1`, `Y1`.
struct TArea {
    int X0 = 0;
    int Y0 = 0;
    int X1 = 0;
    int Y1 = 0;
};

/// The samples of `image` as a part of the picture that covers `whole` of the reference grid.
TJpeg2000Image Describe(const std::shared_ptr<opj_image_t>& image, const TArea& whole) {
    TJpeg2000Image result{whole.X1 - whole.X0, whole.Y1 - whole.Y0, ColorModelOf(*image), {}, image};
    for (const opj_image_comp_t& c : std::span(image->comps, image->numcomps)) {
        const int dx = int(std::max(c.dx, 1u));
        const int dy = int(std::max(c.dy, 1u));
        const int x0 = CeilDiv(whole.X0, dx);
        const int y0 = CeilDiv(whole.Y0, dy);
        result.Components.push_back({.Width = CeilDiv(whole.X1, dx) - x0,
                                     .Height = CeilDiv(whole.Y1, dy) - y0,
                                     .StepX = dx,
                                     .StepY = dy,
                                     .Precision = int(c.prec),
                                     .IsSigned = c.sgnd != 0,
                                     .IsAlpha = c.alpha != 0,
                                     .PartX = int(c.x0) - x0,
                                     .PartY = int(c.y0) - y0,
                                     .PartWidth = int(c.w),
                                     .PartHeight = int(c.h),
                                     .Samples = std::span(c.data, c.data ? size_t(c.w) * c.h : 0)});
    }
    return result;
}

/// The samples of a whole picture, or its header.
TJpeg2000Image Describe(const std::shared_ptr<opj_image_t>& image) {
    TJpeg2000Image result = Describe(image, {int(image->x0), int(image->y0), int(image->x1), int(image->y1)});
    for (TJpeg2000Component& component : result.Components) {
        component.Width = component.PartWidth;
        component.Height = component.PartHeight;
        component.PartX = 0;
        component.PartY = 0;
    }
    return result;
}

/// Leniently, the library decodes what a stream that ends early holds.
TJpeg2000Image Decode(TBytes data, TJpeg2000Container container, bool headerOnly, bool isStrict, bool isThreaded) {
    QBuffer buffer;
    buffer.setData(QByteArray::fromRawData(AsText(data).data(), qsizetype(data.size())));
    const TStream stream = OpenStream(buffer, QIODevice::ReadOnly);
    const TCodec codec(opj_create_decompress(FormatOf(container)), opj_destroy_codec);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    Check(opj_setup_decoder(codec.get(), &parameters) && opj_decoder_set_strict_mode(codec.get(), isStrict));
    if (isThreaded)
        opj_codec_set_threads(codec.get(), int(std::thread::hardware_concurrency()));
    opj_image_t* created = nullptr;
    const bool hasHeader = opj_read_header(stream.get(), codec.get(), &created);
    const std::shared_ptr<opj_image_t> image(created, opj_image_destroy);
    Check(hasHeader && image->numcomps > 0);
    const double samples = double(image->x1 - image->x0) * (image->y1 - image->y0) * image->numcomps;
    if (samples >
        double(std::min<int64_t>(MaxSamples, SamplesAlwaysAllowed + int64_t(data.size()) * MaxSamplesPerByte)))
        throw EFormatError("The JPEG 2000 image is too large.");
    if (!headerOnly) {
        Check(opj_decode(codec.get(), stream.get(), image.get()));
        for (const opj_image_comp_t& component : std::span(image->comps, image->numcomps))
            Check(component.data && component.w && component.h && component.prec >= 1 && component.prec <= 31);
    }
    return Describe(image);
}

/// The library decodes a tile in one call, so a picture is decoded in parts to tell how far it is. Several tiles are
/// decoded whole, each by a codec of its own, on threads of our own. A single tile is decoded in bands of rows: the
/// picture is cut into a few regions, each decoded by one codec, band after band, on a share of the threads. A region
/// is tall, since each decodes the coarse code blocks along its edges again, and a codec keeps the code blocks that
/// its bands share. Each part goes to the sink once decoded, so that the samples of the whole picture are never held;
/// thin bands keep what a codec holds at once small.
class TPartDecoder {
public:
    TPartDecoder(TBytes data, TJpeg2000Container container, const TJpeg2000Sink& sink,
                 const TJpeg2000Progress& progress)
        : FData(data), FContainer(container), FSink(sink), FProgress(progress) {}

    /// False where a part failed; the sink may then have been given some of the parts.
    bool Decode() {
        const int threads = int(std::max(1u, std::thread::hardware_concurrency()));
        const TOpened first = Open(1);
        opj_codestream_info_v2_t* info = opj_get_cstr_info(first.Codec.get());
        Check(info != nullptr);
        const opj_codestream_info_v2_t tiling = *info;
        opj_destroy_cstr_info(&info);
        const opj_image_t& image = *first.Image;
        FWhole = {int(image.x0), int(image.y0), int(image.x1), int(image.y1)};
        std::vector<std::thread> workers;
        if (tiling.tw * tiling.th == 1) {
            const int regions = RegionCount(image, threads);
            for (int region = 0; region < regions; ++region)
                SplitIntoBands(FWhole.Y0 + int64_t(FWhole.Y1 - FWhole.Y0) * region / regions,
                               FWhole.Y0 + int64_t(FWhole.Y1 - FWhole.Y0) * (region + 1) / regions);
            for (int region = 0; region < regions; ++region) {
                workers.emplace_back([this, region, regions, threads] {
                    DecodeRegion(FParts.size() * region / regions, FParts.size() * (region + 1) / regions,
                                 std::max(1, threads / regions));
                });
            }
        } else {
            SplitIntoTiles(tiling);
            const int count = std::min(threads, int(FParts.size()));
            for (int worker = 0; worker < count; ++worker)
                workers.emplace_back([this, threads, count] { DecodeTiles(std::max(1, threads / count)); });
        }
        for (std::thread& worker : workers)
            worker.join();
        return !FHasFailed;
    }

private:
    static constexpr int MinRegionRows = 1024;

    /// The library runs the inverse transform of a region on one thread, so that more regions are faster; but each
    /// region's codec holds a copy of the coded data besides the code blocks of its band. The further copies stay
    /// within a tenth of what the library's samples of the whole picture would take.
    int RegionCount(const opj_image_t& image, int threads) const {
        const int byRows = std::clamp((FWhole.Y1 - FWhole.Y0) / MinRegionRows, 1, threads);
        const double sampleBytes = double(FWhole.X1 - FWhole.X0) * (FWhole.Y1 - FWhole.Y0) * image.numcomps * 4;
        const double copies = sampleBytes / 10 / double(std::max<size_t>(FData.size(), 1));
        return int(std::clamp<double>(1 + copies, 1, byRows));
    }

    struct TOpened {
        std::unique_ptr<QBuffer> Buffer;
        TStream Stream{nullptr, opj_stream_destroy};
        TCodec Codec{nullptr, opj_destroy_codec};
        std::shared_ptr<opj_image_t> Image;
    };

    TOpened Open(int threads) const {
        TOpened opened;
        opened.Buffer = std::make_unique<QBuffer>();
        opened.Buffer->setData(QByteArray::fromRawData(AsText(FData).data(), qsizetype(FData.size())));
        opened.Stream = OpenStream(*opened.Buffer, QIODevice::ReadOnly);
        opened.Codec = TCodec(opj_create_decompress(FormatOf(FContainer)), opj_destroy_codec);
        opj_dparameters_t parameters;
        opj_set_default_decoder_parameters(&parameters);
        Check(opj_setup_decoder(opened.Codec.get(), &parameters) &&
              opj_decoder_set_strict_mode(opened.Codec.get(), true));
        if (threads > 1)
            opj_codec_set_threads(opened.Codec.get(), threads);
        opj_image_t* created = nullptr;
        const bool hasHeader = opj_read_header(opened.Stream.get(), opened.Codec.get(), &created);
        opened.Image = std::shared_ptr<opj_image_t>(created, opj_image_destroy);
        Check(hasHeader && created->numcomps > 0);
        return opened;
    }

    /// Enough bands for the bar to move smoothly, and none thinner than a code block's rows at the finest level.
    void SplitIntoBands(int64_t top, int64_t bottom) {
        constexpr int MaxBands = 16;
        constexpr int MinRows = 64;
        const int bands = std::clamp(int((bottom - top) / MinRows), 1, MaxBands);
        for (int band = 0; band < bands; ++band) {
            FParts.push_back({FWhole.X0, int(top + (bottom - top) * band / bands), FWhole.X1,
                              int(top + (bottom - top) * (band + 1) / bands)});
        }
    }

    /// Each codec finds its tiles by passing those before, so many small tiles are taken a row, or rows, at a time.
    void SplitIntoTiles(const opj_codestream_info_v2_t& tiling) {
        constexpr int MaxParts = 64;
        const int rowsPerPart = CeilDiv(int(tiling.th), MaxParts);
        const int rowParts = CeilDiv(int(tiling.th), rowsPerPart);
        const int columnsPerPart = CeilDiv(int(tiling.tw), std::max(1, MaxParts / rowParts));
        const auto edge = [](int64_t start, int64_t step, int64_t index, int64_t low, int64_t high) {
            return int(std::clamp<int64_t>(start + step * index, low, high));
        };
        for (int row = 0; row < int(tiling.th); row += rowsPerPart) {
            for (int column = 0; column < int(tiling.tw); column += columnsPerPart) {
                FParts.push_back({edge(tiling.tx0, tiling.tdx, column, FWhole.X0, FWhole.X1),
                                  edge(tiling.ty0, tiling.tdy, row, FWhole.Y0, FWhole.Y1),
                                  edge(tiling.tx0, tiling.tdx, column + columnsPerPart, FWhole.X0, FWhole.X1),
                                  edge(tiling.ty0, tiling.tdy, row + rowsPerPart, FWhole.Y0, FWhole.Y1)});
            }
        }
    }

    /// One codec may decode several areas of a single tile in turn.
    void DecodeRegion(size_t first, size_t end, int threads) {
        try {
            const TOpened opened = Open(threads);
            for (size_t part = first; part < end && !FHasFailed; ++part)
                DecodePart(opened, FParts[part]);
        } catch (const std::exception&) {
            // Memory that ran out too: decoded whole, the picture may yet fit.
            FHasFailed = true;
        }
    }

    /// Of several tiles, a codec decodes only one area.
    void DecodeTiles(int threads) {
        try {
            for (size_t part = FNext++; part < FParts.size() && !FHasFailed; part = FNext++)
                DecodePart(Open(threads), FParts[part]);
        } catch (const std::exception&) {
            FHasFailed = true;
        }
    }

    void DecodePart(const TOpened& opened, const TArea& area) {
        Check(opj_set_decode_area(opened.Codec.get(), opened.Image.get(), area.X0, area.Y0, area.X1, area.Y1) &&
              opj_decode(opened.Codec.get(), opened.Stream.get(), opened.Image.get()));
        const TJpeg2000Image part = Describe(opened.Image, FWhole);
        for (const TJpeg2000Component& c : part.Components) {
            Check(!c.Samples.empty() && c.PartX >= 0 && c.PartY >= 0 && c.PartX + c.PartWidth <= c.Width &&
                  c.PartY + c.PartHeight <= c.Height);
        }
        FSink(part);
        const std::scoped_lock lock(FMutex);
        FProgress(++FDone, int(FParts.size()));
    }

    TBytes FData;
    TJpeg2000Container FContainer;
    const TJpeg2000Sink& FSink;
    const TJpeg2000Progress& FProgress;
    TArea FWhole;
    std::vector<TArea> FParts;
    std::atomic<size_t> FNext = 0;
    std::mutex FMutex;
    int FDone = 0;
    std::atomic<bool> FHasFailed = false;
};

uint32_t BigEndianAt(std::string_view text, size_t at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | uint8_t(text[at + i]);
    return value;
}

/// Leniently, the library takes a tile part's stated length on trust and allocates all of it, so that a few bytes
/// can claim four gigabytes. The tile part that runs past the end of the data is the one that was cut: it is given
/// the length that arrived.
QByteArray WithCutTilePartEndingAtTheData(TBytes data) {
    QByteArray bytes(AsText(data).data(), qsizetype(data.size()));
    const std::string_view text(bytes.constData(), size_t(bytes.size()));
    constexpr uint8_t Sot = 0x90;
    // The code stream begins with its start marker and the image size.
    size_t at = text.find("\xFF\x4F\xFF\x51");
    if (at == text.npos)
        return bytes;
    at += 2;
    while (at + 4 <= text.size() && uint8_t(text[at]) == 0xFF && uint8_t(text[at + 1]) != Sot)
        at += 2 + BigEndianAt(text, at + 2, 2);
    while (at + 12 <= text.size() && uint8_t(text[at]) == 0xFF && uint8_t(text[at + 1]) == Sot) {
        const uint32_t length = BigEndianAt(text, at + 6, 4);
        if (length == 0)
            break;
        if (length > text.size() - at) {
            const uint32_t arrived = uint32_t(text.size() - at);
            for (int i = 0; i < 4; ++i)
                bytes[qsizetype(at + 6 + i)] = char(arrived >> (24 - 8 * i));
            break;
        }
        at += length;
    }
    return bytes;
}

/// Strictly, and where that fails leniently, as far as the data goes.
TJpeg2000Image DecodeWhole(TBytes data, TJpeg2000Container container, bool headerOnly, bool isThreaded) {
    try {
        return Decode(data, container, headerOnly, true, isThreaded);
    } catch (const EFormatError&) {
        if (headerOnly)
            throw;
    }
    // A stream cut before the coded data of its first tile holds nothing to show.
    const std::string_view text = AsText(data);
    const size_t firstTile = text.find("\xFF\x90");
    const size_t firstData = text.find("\xFF\x93", firstTile == text.npos ? text.size() : firstTile);
    Check(firstData != text.npos && firstData + 2 < text.size());
    const QByteArray cut = WithCutTilePartEndingAtTheData(data);
    TJpeg2000Image image = Decode(AsBytes(cut), container, false, false, false);
    image.IsIncomplete = true;
    return image;
}

} // namespace

TJpeg2000Image DecodeJpeg2000(TBytes data, TJpeg2000Container container, bool headerOnly) {
    if (headerOnly)
        return DecodeWhole(data, container, true, false);
    return DecodeJpeg2000(data, container, [](const TJpeg2000Image&) {}, {});
}

TJpeg2000Image DecodeJpeg2000(TBytes data, TJpeg2000Container container, const TJpeg2000Sink& sink,
                              const TJpeg2000Progress& progress) {
    double samples = 0;
    try {
        const TJpeg2000Image header = Decode(data, container, true, true, false);
        // Threads pay for themselves on large pictures only, and the library's own are best kept away from damage.
        samples = double(header.Width) * header.Height * double(header.Components.size());
        if (progress && samples > ThreadedSamples && TPartDecoder(data, container, sink, progress).Decode())
            return header;
    } catch (const EFormatError&) {
        // Decoded whole, the picture is known to be damaged before it is decoded leniently.
    }
    TJpeg2000Image whole = DecodeWhole(data, container, false, samples > ThreadedSamples);
    sink(whole);
    return whole;
}

TJpeg2000Image CreateJpeg2000Image(int width, int height, int components, int precision) {
    const opj_image_cmptparm_t shape = {
        .dx = 1, .dy = 1, .w = OPJ_UINT32(width), .h = OPJ_UINT32(height), .prec = OPJ_UINT32(precision)};
    std::vector shapes(components, shape);
    const std::shared_ptr<opj_image_t> image(
        opj_image_create(components, shapes.data(), components < 3 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB),
        opj_image_destroy);
    Check(image != nullptr);
    image->x1 = width;
    image->y1 = height;
    image->comps[components - 1].alpha = components % 2 == 0;
    return Describe(image);
}

QByteArray EncodeJpeg2000(TJpeg2000Image image, TJpeg2000Container container, double rate, bool byResolution) {
    // Below this size the headers alone would use up what the rate allows.
    constexpr double MinLossySize = 1024;
    const double fullSize = image.Components.size() * image.Components[0].Precision / 8.0 * image.Width * image.Height;
    const double ratio = fullSize / std::max(fullSize * rate, MinLossySize);
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    parameters.tcp_rates[0] = ratio > 1 ? float(ratio) : 0;
    parameters.cp_disto_alloc = 1;
    parameters.tcp_mct = image.Components.size() >= 3;
    parameters.prog_order = byResolution ? OPJ_RLCP : OPJ_LRCP;
    const int halvings = int(std::bit_width(unsigned(std::min(image.Width, image.Height))));
    parameters.numresolution = std::min(parameters.numresolution, halvings);

    QBuffer buffer;
    const TStream stream = OpenStream(buffer, QIODevice::WriteOnly);
    const TCodec codec(opj_create_compress(FormatOf(container)), opj_destroy_codec);
    auto* source = static_cast<opj_image_t*>(image.Storage.get());
    Check(opj_setup_encoder(codec.get(), &parameters, source));
    opj_codec_set_threads(codec.get(), int(std::thread::hardware_concurrency()));
    Check(opj_start_compress(codec.get(), source, stream.get()) && opj_encode(codec.get(), stream.get()) &&
          opj_end_compress(codec.get(), stream.get()));
    return buffer.data();
}
