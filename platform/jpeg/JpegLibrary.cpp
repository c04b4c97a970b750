#include "platform/jpeg/JpegLibrary.h"

#include "base/Errors.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
// The library's headers need <cstdio>, and this order.
#include <jpeglib.h>

#include <jerror.h>

namespace {

constexpr int MaxScans = 500;
constexpr long MaxWorkingMemory = 1L << 30;

/// Turns the library's errors into exceptions, and counts its warnings.
struct TErrorMonitor : jpeg_error_mgr {
    int LastWarning = 0;
    bool ReachedEnd = false;
    /// The output rows above this one were decoded from the file's own data.
    int CompleteRows = INT_MAX;
    bool IsCutShort = false;

    TErrorMonitor() {
        jpeg_std_error(this);
        error_exit = Fail;
        emit_message = Warn;
    }

    [[noreturn]] static void Fail(j_common_ptr coder) {
        char text[JMSG_LENGTH_MAX];
        coder->err->format_message(coder, text);
        throw EFormatError(QStringLiteral("JPEG error: %1.").arg(QString::fromLatin1(text)));
    }

    static void Warn(j_common_ptr coder, int level) {
        if (level >= 0)
            return;
        auto& self = static_cast<TErrorMonitor&>(*coder->err);
        ++self.num_warnings;
        self.LastWarning = self.msg_code;
        self.ReachedEnd |= self.msg_code == JWRN_JPEG_EOF;
        // A file that lacks only its end marker is complete; one whose coded data stops short goes on with zeros.
        if (self.ReachedEnd && (self.msg_code == JWRN_HIT_MARKER || self.msg_code == JWRN_MUST_RESYNC) &&
            coder->is_decompressor) {
            self.CompleteRows = std::min(self.CompleteRows, RowsBefore(*reinterpret_cast<j_decompress_ptr>(coder)));
            self.IsCutShort = true;
        }
    }

    /// The output rows above the one being read. Every scan after the first refines a picture that is there already.
    /// Smooth upsampling blends the last row of colours with the next, which is missing.
    static int RowsBefore(const jpeg_decompress_struct& coder) {
        if (coder.input_scan_number > 1)
            return INT_MAX;
        const int64_t rows = int64_t(coder.input_iMCU_row) * coder.max_v_samp_factor * coder.min_DCT_scaled_size;
        const int blended = coder.do_fancy_upsampling && coder.max_v_samp_factor > 1 ? 1 : 0;
        return int(std::clamp<int64_t>(rows - blended, 0, INT_MAX));
    }
};

void LimitScans(j_common_ptr coder) {
    if (reinterpret_cast<j_decompress_ptr>(coder)->input_scan_number > MaxScans)
        throw EFormatError("The JPEG image has too many scans.");
}

J_COLOR_SPACE SpaceOf(TJpegPixels pixels) {
    return std::array{JCS_GRAYSCALE, JCS_EXT_BGR, JCS_RGB, JCS_CMYK}.at(size_t(pixels));
}

/// Collects the encoder's output.
struct TDestination : jpeg_destination_mgr {
    QByteArray Data;

    TDestination() : jpeg_destination_mgr{nullptr, 0, [](j_compress_ptr coder) { Grow(coder); }, Grow, Trim} {}

    static boolean Grow(j_compress_ptr coder) {
        constexpr qsizetype Step = 1 << 16;
        auto& self = static_cast<TDestination&>(*coder->dest);
        self.Data.append(Step, '\0');
        self.next_output_byte = reinterpret_cast<JOCTET*>(self.Data.end() - Step);
        self.free_in_buffer = Step;
        return TRUE;
    }

    static void Trim(j_compress_ptr coder) {
        auto& self = static_cast<TDestination&>(*coder->dest);
        self.Data.chop(qsizetype(self.free_in_buffer));
    }
};

} // namespace

struct TJpegDecoder::TState {
    TErrorMonitor Errors;
    jpeg_progress_mgr Progress{LimitScans};
    jpeg_decompress_struct Coder{};
    size_t DataSize = 0;

    ~TState() { jpeg_destroy_decompress(&Coder); }
};

TJpegDecoder::TJpegDecoder(TBytes data, TBytes tables) : FState(std::make_unique<TState>()) {
    jpeg_decompress_struct& coder = FState->Coder;
    coder.err = &FState->Errors;
    jpeg_create_decompress(&coder);
    coder.progress = &FState->Progress;
    coder.mem->max_memory_to_use = MaxWorkingMemory;
    if (!tables.empty()) {
        jpeg_mem_src(&coder, tables.data(), tables.size());
        if (jpeg_read_header(&coder, FALSE) != JPEG_HEADER_TABLES_ONLY)
            jpeg_abort_decompress(&coder);
        FState->Errors.ReachedEnd = false;
    }
    FState->DataSize = data.size();
    jpeg_mem_src(&coder, data.data(), data.size());
    jpeg_read_header(&coder, TRUE);
    FHeader = {.Width = int(coder.image_width),
               .Height = int(coder.image_height),
               .Components = coder.num_components,
               .ColorSpace = TJpegColorSpace(coder.jpeg_color_space),
               .NamesColorSpace = coder.saw_JFIF_marker || coder.saw_Adobe_marker,
               .Progressive = coder.progressive_mode != FALSE,
               .DensityUnit = coder.density_unit,
               .DensityX = coder.X_density,
               .DensityY = coder.Y_density};
}

TJpegDecoder::~TJpegDecoder() = default;

void TJpegDecoder::AssumeColorSpace(TJpegColorSpace colorSpace) {
    FState->Coder.jpeg_color_space = J_COLOR_SPACE(colorSpace);
    FHeader.ColorSpace = colorSpace;
}

void TJpegDecoder::Start(TJpegPixels pixels, int denominator, int dctMethod) {
    jpeg_decompress_struct& coder = FState->Coder;
    // Huffman coding spends at least a bit on a block; arithmetic coding can do with far less. A picture of the size
    // that any file may have is decoded as far as its data goes, however little of it there is.
    const uint64_t maxPixelsPerByte = 8 * DCTSIZE2 * (coder.arith_code ? 256 : 1);
    constexpr uint64_t AlwaysAllowed = 1 << 25;
    if (uint64_t(FHeader.Width) * FHeader.Height > AlwaysAllowed + FState->DataSize * maxPixelsPerByte)
        throw EFormatError("The JPEG image is cut off.");
    coder.out_color_space = pixels == TJpegPixels::AsCoded ? coder.jpeg_color_space : SpaceOf(pixels);
    coder.scale_num = 1;
    coder.scale_denom = denominator;
    coder.dct_method = J_DCT_METHOD(dctMethod);
    jpeg_start_decompress(&coder);
}

int TJpegDecoder::OutputWidth() const {
    return int(FState->Coder.output_width);
}

int TJpegDecoder::OutputHeight() const {
    return int(FState->Coder.output_height);
}

void TJpegDecoder::ReadRow(uint8_t* row) {
    if (jpeg_read_scanlines(&FState->Coder, &row, 1) != 1)
        throw EFormatError("The JPEG image is cut off.");
}

int TJpegDecoder::CompleteRows() const {
    return std::min(FState->Errors.CompleteRows, OutputHeight());
}

bool TJpegDecoder::IsCutShort() const {
    return FState->Errors.IsCutShort;
}

int TJpegDecoder::WarningCount() const {
    return int(FState->Errors.num_warnings);
}

int TJpegDecoder::LastWarning() const {
    return FState->Errors.LastWarning;
}

struct TJpegEncoder::TState {
    TErrorMonitor Errors;
    TDestination Destination;
    jpeg_compress_struct Coder{};

    ~TState() { jpeg_destroy_compress(&Coder); }
};

TJpegEncoder::TJpegEncoder(const TJpegSettings& settings) : FState(std::make_unique<TState>()) {
    constexpr int DotsPerInch = 1;
    jpeg_compress_struct& coder = FState->Coder;
    coder.err = &FState->Errors;
    jpeg_create_compress(&coder);
    coder.dest = &FState->Destination;
    coder.image_width = settings.Width;
    coder.image_height = settings.Height;
    coder.in_color_space = SpaceOf(settings.Pixels);
    coder.input_components = settings.Pixels == TJpegPixels::Gray ? 1 : settings.Pixels == TJpegPixels::CMYK ? 4 : 3;
    jpeg_set_defaults(&coder);
    jpeg_set_colorspace(&coder, J_COLOR_SPACE(settings.ColorSpace));
    if (settings.ColorSpace == TJpegColorSpace::YCbCr) {
        coder.comp_info[0].h_samp_factor = settings.SubsamplingX;
        coder.comp_info[0].v_samp_factor = settings.SubsamplingY;
    }
    coder.density_unit = DotsPerInch;
    coder.X_density = UINT16(settings.DpiX);
    coder.Y_density = UINT16(settings.DpiY);
    coder.dct_method = J_DCT_METHOD(settings.DctMethod);
    coder.optimize_coding = settings.OptimalHuffman;
    coder.smoothing_factor = settings.Smoothing;
    jpeg_set_quality(&coder, settings.Quality, TRUE);
    if (settings.Progressive)
        jpeg_simple_progression(&coder);
    jpeg_start_compress(&coder, TRUE);
}

TJpegEncoder::~TJpegEncoder() = default;

void TJpegEncoder::WriteSegment(uint8_t marker, TBytes data) {
    jpeg_write_marker(&FState->Coder, marker, data.data(), unsigned(data.size()));
}

void TJpegEncoder::WriteRow(const uint8_t* row) {
    JSAMPROW rows = const_cast<uint8_t*>(row);
    jpeg_write_scanlines(&FState->Coder, &rows, 1);
}

QByteArray TJpegEncoder::Finish() {
    jpeg_finish_compress(&FState->Coder);
    return std::move(FState->Destination.Data);
}
