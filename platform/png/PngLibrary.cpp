#include "platform/png/PngLibrary.h"

#include "base/ByteReader.h"

#include <algorithm>
#include <png.h>

namespace {

[[noreturn]] void FailReading(png_structp, const char* text) {
    throw EFormatError(QStringLiteral("PNG error: %1.").arg(QString::fromLatin1(text)));
}

[[noreturn]] void FailWriting(png_structp, const char*) {
    throw EFormatError("Error on creating PNG");
}

void IgnoreWarning(png_structp, const char*) {}

/// The file up to the first chunk, other than image data, that claims more bytes than follow it. libpng makes room for
/// such a chunk whole before reading it, so a length that is only claimed must not reach it. Image data is read in
/// pieces, and what arrived of it is still worth decoding.
TBytes WithoutOverlongChunk(TBytes data) {
    constexpr uint64_t SignatureSize = 8;
    constexpr uint64_t HeaderSize = 8; // The length and the type; the checksum follows the data.
    constexpr uint64_t ChecksumSize = 4;
    constexpr uint32_t ImageData = 0x49444154; // "IDAT"
    TByteReader in(data, TByteOrder::Big);
    in.Seek(std::min<uint64_t>(SignatureSize, data.size()));
    while (in.Remaining() >= HeaderSize) {
        const uint64_t start = in.Position();
        const uint64_t length = in.U32();
        if (in.U32() != ImageData && length + ChecksumSize > in.Remaining())
            return data.first(start);
        in.Seek(std::min(in.Size(), in.Position() + length + ChecksumSize));
    }
    return data;
}

/// Keeps libpng within what a file of `size` bytes can fill, whatever its lengths claim.
void LimitToData(png_structp png, uint64_t size) {
    // Deflate makes at most about a thousand bytes of one; a row takes at least a byte, a column at least a bit.
    constexpr uint64_t MaxInflation = 1032;
    // libpng's own limit for what a text or a profile inflates to.
    constexpr uint64_t MaxInflatedChunk = 8'000'000;
    const uint64_t inflated = size * MaxInflation;
    png_set_user_limits(png, png_uint_32(std::min<uint64_t>(inflated * 8, PNG_UINT_31_MAX)),
                        png_uint_32(std::min<uint64_t>(inflated, PNG_UINT_31_MAX)));
    png_set_chunk_malloc_max(png, std::min(inflated, MaxInflatedChunk));
}

void UseMachineByteOrder(png_structp png) {
    if constexpr (std::endian::native == std::endian::little)
        png_set_swap(png);
}

void ReadPalette(png_structp png, png_infop info, TPngHeader& header) {
    png_colorp colors = nullptr;
    int count = 0;
    if (header.ColorType != TPngColorType::Palette || !png_get_PLTE(png, info, &colors, &count))
        return;
    for (const png_color& color : std::span(colors, count))
        header.Palette.push_back({color.red, color.green, color.blue});
    png_bytep alpha = nullptr;
    if (png_get_tRNS(png, info, &alpha, &count, nullptr) && alpha)
        header.PaletteAlpha.assign(alpha, alpha + count);
}

void ReadBackground(png_structp png, png_infop info, TPngHeader& header) {
    png_color_16p color = nullptr;
    if (!png_get_bKGD(png, info, &color))
        return;
    const int maximum = header.ColorType == TPngColorType::Palette ? 255 : (1 << header.Depth) - 1;
    const auto scaled = [maximum](int sample) { return uint8_t(sample * 255 / maximum); };
    header.Background = {scaled(color->red), scaled(color->green), scaled(color->blue)};
}

void ReadColorSpace(png_structp png, png_infop info, TPngHeader& header) {
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 size = 0;
    if (png_get_iCCP(png, info, &name, &compression, &profile, &size) && profile)
        header.IccProfile = QByteArray(reinterpret_cast<const char*>(profile), qsizetype(size));
    int intent = 0;
    header.IsSrgb = png_get_sRGB(png, info, &intent) != 0;
    double gamma = 0;
    if (png_get_gAMA(png, info, &gamma) && gamma > 0)
        header.Gamma = gamma;
    std::array<double, 8> xy{};
    if (png_get_cHRM(png, info, &xy[0], &xy[1], &xy[2], &xy[3], &xy[4], &xy[5], &xy[6], &xy[7]))
        header.Chromaticities = xy;
}

void ReadExif(png_structp png, png_infop info, TPngHeader& header) {
    png_uint_32 size = 0;
    png_bytep exif = nullptr;
    if (png_get_eXIf_1(png, info, &size, &exif) && exif)
        header.Exif = QByteArray(reinterpret_cast<const char*>(exif), qsizetype(size));
}

void ReadTexts(png_structp png, png_infop info, TPngHeader& header) {
    png_textp texts = nullptr;
    const int count = png_get_text(png, info, &texts, nullptr);
    header.Texts.clear();
    for (const png_text& text : std::span(texts, count)) {
        const bool isUtf8 = text.compression >= PNG_ITXT_COMPRESSION_NONE;
        header.Texts.emplace_back(QString::fromLatin1(text.key),
                                  isUtf8 ? QString::fromUtf8(text.text) : QString::fromLatin1(text.text));
    }
}

void WritePalette(png_structp png, png_infop info, const TPngHeader& header) {
    std::vector<png_color> colors;
    for (const TPngColor& color : header.Palette)
        colors.push_back({color[0], color[1], color[2]});
    if (!colors.empty())
        png_set_PLTE(png, info, colors.data(), int(colors.size()));
    if (!header.PaletteAlpha.empty())
        png_set_tRNS(png, info, header.PaletteAlpha.data(), int(header.PaletteAlpha.size()), nullptr);
}

void WriteBackground(png_structp png, png_infop info, const TPngHeader& header) {
    const auto [red, green, blue] = *header.Background;
    const auto entry = std::ranges::find(header.Palette, *header.Background);
    const auto scaled = [&](int sample) { return png_uint_16(sample * ((1 << header.Depth) - 1) / 255); };
    const png_color_16 color = {png_byte(entry == header.Palette.end() ? 0 : entry - header.Palette.begin()),
                                scaled(red), scaled(green), scaled(blue), scaled(green)};
    png_set_bKGD(png, info, &color);
}

void WriteText(png_structp png, png_infop info, const QString& key, const QString& value) {
    QByteArray keyBytes = key.trimmed().toLatin1();
    // XMP goes in an international text, whatever its characters.
    const bool isLatin1 = keyBytes != PngXmpKey && QString::fromLatin1(value.toLatin1()) == value;
    QByteArray valueBytes = isLatin1 ? value.toLatin1() : value.toUtf8();
    const png_text text = {isLatin1 ? PNG_TEXT_COMPRESSION_NONE : PNG_ITXT_COMPRESSION_NONE, keyBytes.data(),
                           valueBytes.data()};
    if (!keyBytes.isEmpty())
        png_set_text(png, info, &text, 1);
}

void WriteCompressedText(png_structp png, png_infop info, const QString& key, QByteArray value) {
    QByteArray keyBytes = key.toLatin1();
    png_text text = {PNG_TEXT_COMPRESSION_zTXt, keyBytes.data(), value.data()};
    text.text_length = size_t(value.size());
    png_set_text(png, info, &text, 1);
}

} // namespace

struct TPngDecoder::TState {
    TByteReader In;
    png_structp Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailReading, IgnoreWarning);
    png_infop Info = png_create_info_struct(Png);

    ~TState() { png_destroy_read_struct(&Png, &Info, nullptr); }
};

TPngDecoder::TPngDecoder(TBytes data) : FState(std::make_unique<TState>()) {
    const auto [png, info] = std::pair(FState->Png, FState->Info);
    FState->In = TByteReader(WithoutOverlongChunk(data));
    png_set_read_fn(png, &FState->In, [](png_structp reader, png_bytep out, size_t count) {
        std::copy_n(static_cast<TByteReader*>(png_get_io_ptr(reader))->Bytes(count).data(), count, out);
    });
    // The chunks' own checksums cover the same bytes.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    LimitToData(png, data.size());
    png_read_info(png, info);
    FHeader = {.Width = int(png_get_image_width(png, info)),
               .Height = int(png_get_image_height(png, info)),
               .Depth = png_get_bit_depth(png, info),
               .ColorType = TPngColorType(png_get_color_type(png, info)),
               .Interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE,
               .PixelsPerMeterX = png_get_x_pixels_per_meter(png, info),
               .PixelsPerMeterY = png_get_y_pixels_per_meter(png, info),
               .HasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0};
    ReadPalette(png, info, FHeader);
    ReadBackground(png, info, FHeader);
    ReadColorSpace(png, info, FHeader);
    ReadExif(png, info, FHeader);
    ReadTexts(png, info, FHeader);
}

TPngDecoder::~TPngDecoder() = default;

int TPngDecoder::Start(TPngPixels pixels) {
    const png_structp png = FState->Png;
    if (pixels == TPngPixels::AsStored) {
        UseMachineByteOrder(png);
    } else {
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_bgr(png);
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, FState->Info);
    return passes;
}

int TPngDecoder::Channels() const {
    return png_get_channels(FState->Png, FState->Info);
}

void TPngDecoder::ReadRow(uint8_t* row) {
    png_read_row(FState->Png, row, nullptr);
}

void TPngDecoder::ReadInSmallPieces() {
    constexpr size_t PieceSize = 1;
    png_set_compression_buffer_size(FState->Png, PieceSize);
}

void TPngDecoder::Finish() {
    try {
        png_read_end(FState->Png, FState->Info);
    } catch (const EFormatError&) {
        // The picture is complete.
    }
    if (FHeader.Exif.isEmpty())
        ReadExif(FState->Png, FState->Info, FHeader);
    ReadTexts(FState->Png, FState->Info, FHeader);
}

struct TPngEncoder::TState {
    QByteArray Out;
    png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, FailWriting, IgnoreWarning);
    png_infop Info = png_create_info_struct(Png);

    ~TState() { png_destroy_write_struct(&Png, &Info); }
};

TPngEncoder::TPngEncoder(const TPngHeader& header, TPngFilters filters, int compressionLevel)
    : FState(std::make_unique<TState>()) {
    const auto [png, info] = std::pair(FState->Png, FState->Info);
    const auto append = [](png_structp writer, png_bytep bytes, size_t count) {
        static_cast<QByteArray*>(png_get_io_ptr(writer))->append(reinterpret_cast<char*>(bytes), qsizetype(count));
    };
    png_set_write_fn(png, &FState->Out, append, [](png_structp) {});
    png_set_IHDR(png, info, header.Width, header.Height, header.Depth, int(header.ColorType),
                 header.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, header.PixelsPerMeterX, header.PixelsPerMeterY, PNG_RESOLUTION_METER);
    png_set_filter(png, PNG_FILTER_TYPE_DEFAULT, int(filters));
    png_set_compression_level(png, std::clamp(compressionLevel, 0, 9));
    WritePalette(png, info, header);
    if (header.Background)
        WriteBackground(png, info, header);
    for (const auto& [key, value] : header.Texts)
        WriteText(png, info, key, value);
    for (const auto& [key, value] : header.CompressedTexts)
        WriteCompressedText(png, info, key, value);
    if (!header.Exif.isEmpty())
        png_set_eXIf_1(png, info, png_uint_32(header.Exif.size()),
                       reinterpret_cast<png_bytep>(const_cast<char*>(header.Exif.constData())));
    png_write_info(png, info);
    png_set_bgr(png);
    UseMachineByteOrder(png);
    FPasses = png_set_interlace_handling(png);
}

TPngEncoder::~TPngEncoder() = default;

void TPngEncoder::WriteRow(const uint8_t* row) {
    png_write_row(FState->Png, row);
}

QByteArray TPngEncoder::Finish() {
    // Every chunk went before the rows; given them again, the library would repeat the eXIf chunk after them.
    png_write_end(FState->Png, nullptr);
    return std::move(FState->Out);
}
