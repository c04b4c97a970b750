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

TJpeg2000Image Describe(const std::shared_ptr<opj_image_t>& image) {
    TJpeg2000Image result{int(image->x1 - image->x0), int(image->y1 - image->y0), ColorModelOf(*image), {}, image};
    for (const opj_image_comp_t& c : std::span(image->comps, image->numcomps)) {
        result.Components.push_back({int(c.w), int(c.h), int(c.dx), int(c.dy), int(c.prec), c.sgnd != 0, c.alpha != 0,
                                     std::span(c.data, c.data ? size_t(c.w) * c.h : 0)});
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

/// A rectangle of the reference grid, ending before `X1`, `Y1`.
struct TArea {
    int X0 = 0;
    int Y0 = 0;
    int X1 = 0;
    int Y1 = 0;
};

int CeilDiv(int value, int by) {
    return int((int64_t(value) + by - 1) / by);
}

/// The library decodes a tile in one call, so a picture is decoded in parts to tell how far it is. Several tiles are
/// decoded whole, each by a codec of its own, on threads of our own. A single tile is decoded in bands of rows: the
/// picture is cut into a few regions, each decoded by one codec, band after band, on a share of the threads. A region
/// is tall, since each decodes the coarse code blocks along its edges again, and a codec keeps the code blocks that
/// its bands share.
class TPartDecoder {
public:
    TPartDecoder(TBytes data, TJpeg2000Container container, const TJpeg2000Progress& progress)
        : FData(data), FContainer(container), FProgress(progress) {}

    TJpeg2000Image Decode() {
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
            const int regions = std::clamp((FWhole.Y1 - FWhole.Y0) / MinRegionRows, 1, threads);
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
        Check(!FHasFailed && FResult);
        return Describe(FResult);
    }

private:
    static constexpr int MinRegionRows = 2048;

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
        constexpr int MaxBands = 8;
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
        Store(*opened.Image);
        const std::scoped_lock lock(FMutex);
        FProgress(++FDone, int(FParts.size()));
    }

    /// The first part decoded gives the components' shape, after the container's palette and channel order.
    void Store(const opj_image_t& part) {
        {
            const std::scoped_lock lock(FMutex);
            if (!FResult)
                FResult = CreateLike(part);
        }
        Check(part.numcomps == FResult->numcomps);
        for (OPJ_UINT32 index = 0; index < part.numcomps; ++index) {
            const opj_image_comp_t& from = part.comps[index];
            const opj_image_comp_t& to = FResult->comps[index];
            Check(from.data && from.dx == to.dx && from.dy == to.dy && from.prec == to.prec && from.sgnd == to.sgnd);
            Check(from.x0 >= to.x0 && from.y0 >= to.y0 && from.x0 + from.w <= to.x0 + to.w &&
                  from.y0 + from.h <= to.y0 + to.h);
            for (OPJ_UINT32 y = 0; y < from.h; ++y) {
                std::copy_n(from.data + size_t(y) * from.w, from.w,
                            to.data + size_t(from.y0 - to.y0 + y) * to.w + (from.x0 - to.x0));
            }
        }
    }

    std::shared_ptr<opj_image_t> CreateLike(const opj_image_t& part) const {
        std::vector<opj_image_cmptparm_t> shapes;
        for (const opj_image_comp_t& c : std::span(part.comps, part.numcomps)) {
            const OPJ_UINT32 x0 = CeilDiv(FWhole.X0, int(c.dx));
            const OPJ_UINT32 y0 = CeilDiv(FWhole.Y0, int(c.dy));
            shapes.push_back({.dx = c.dx,
                              .dy = c.dy,
                              .w = CeilDiv(FWhole.X1, int(c.dx)) - x0,
                              .h = CeilDiv(FWhole.Y1, int(c.dy)) - y0,
                              .x0 = x0,
                              .y0 = y0,
                              .prec = c.prec,
                              .sgnd = c.sgnd});
        }
        std::shared_ptr<opj_image_t> created(opj_image_create(part.numcomps, shapes.data(), part.color_space),
                                             opj_image_destroy);
        Check(created != nullptr);
        created->x0 = FWhole.X0;
        created->y0 = FWhole.Y0;
        created->x1 = FWhole.X1;
        created->y1 = FWhole.Y1;
        for (OPJ_UINT32 index = 0; index < part.numcomps; ++index)
            created->comps[index].alpha = part.comps[index].alpha;
        return created;
    }

    TBytes FData;
    TJpeg2000Container FContainer;
    const TJpeg2000Progress& FProgress;
    TArea FWhole;
    std::vector<TArea> FParts;
    std::atomic<size_t> FNext = 0;
    std::mutex FMutex;
    std::shared_ptr<opj_image_t> FResult;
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

} // namespace

TJpeg2000Image DecodeJpeg2000(TBytes data, TJpeg2000Container container, bool headerOnly,
                              const TJpeg2000Progress& progress) {
    try {
        const TJpeg2000Image header = Decode(data, container, true, true, false);
        if (headerOnly)
            return header;
        // Threads pay for themselves on large pictures only, and the library's own are best kept away from damage.
        const double samples = double(header.Width) * header.Height * double(header.Components.size());
        if (progress && samples > ThreadedSamples) {
            try {
                return TPartDecoder(data, container, progress).Decode();
            } catch (const EFormatError&) {
                // Decoded whole, the picture is known to be damaged before it is decoded leniently.
            }
        }
        return Decode(data, container, false, true, samples > ThreadedSamples);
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
