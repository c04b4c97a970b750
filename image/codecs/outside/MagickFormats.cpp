#include "image/codecs/outside/MagickFormats.h"

#include "image/codecs/Writing.h"
#include "image/codecs/outside/Drawings.h"
#include "image/codecs/outside/Rasters.h"
#include "image/codecs/outside/Webp.h"
#include "image/codecs/outside/XcfWriter.h"
#include "image/codecs/print/Pdf.h"
#include "image/codecs/print/PostScript.h"
#include "image/codecs/psd/Psd.h"
#include "image/codecs/tiff/Tiff.h"

using namespace std::string_view_literals;

namespace {

enum TRights { CanRead = 1, CanWrite = 2, CanDoBoth = 3 };

struct TRow {
    TIOFileType FileType;
    const char* FullName;
    const char* Extensions;
    const char* Coder;
    TRights Rights;
    std::string_view Signature = {};
    size_t SignaturePosition = 0;
};

/// The gaps in the numbers are the formats that ImageMagick hands to other programs: XPS and video. PostScript and PDF
/// go to Ghostscript through our own reader.
constexpr TRow Rows[] = {
    {8193, "Flexible Image Transport System", "FITS;FTS", "FITS", CanDoBoth, "SIMPLE  ="},
    {8194, "Photo CD", "PCD;PCDS", "PCD", CanDoBoth, "PCD_", 2048},
    {8195, "Printer Control Language", "PCL", "PCL", CanWrite},
    {8196, "Portable Document Format", "PDF;PDFA;EPDF", "PDF", CanDoBoth},
    {8197, "Joint Bi-level Image experts Group interchange format", "BIE", "BIE", CanDoBoth},
    {8198, "Cineon Image File", "CIN", "CIN", CanDoBoth, "\x80\x2A\x5F\xD7"},
    {8199, "Microsoft DirectDraw Surface", "DDS", "DDS", CanDoBoth, "DDS "},
    {8200, "Multi-face font package", "DFONT", "DFONT", CanRead},
    {8201, "SMPTE 268M-2003 (DPX 2.0)", "DPX", "DPX", CanDoBoth, "SDPX"},
    {8202, "Joint Bi-level Image experts Group interchange format", "JBIG;JBG", "JBIG", CanDoBoth},
    {8203, "JPEG Network Graphics", "JNG", "JNG", CanDoBoth, "\x8BJNG"},
    {8205, "MATLAB level 5 image format", "MAT", "MAT", CanRead, "MATLAB 5.0"},
    {8206, "Magick Image File Format", "MIFF", "MIFF", CanDoBoth, "id=ImageMagick"},
    {8207, "Multiple-image Network Graphics", "MNG", "MNG", CanDoBoth, "\x8AMNG"},
    {8209, "ImageMagick's own SVG internal renderer", "MSVG", "SVG", CanRead},
    {8210, "Embrid Embroidery Format", "PES", "PES", CanRead, "#PES"},
    {8211, "PostScript", "PS;EPS;EPSF;EPSI;EPI;EPT", "PS", CanDoBoth},
    {8212, "Adobe Large Document Format", "PSB", "PSB", CanDoBoth},
    {8213, "Pyramid encoded TIFF", "PTIF", "PTIF", CanDoBoth},
    {8214, "Scalable Vector Graphics", "SVG;SVGZ", "SVG", CanRead},
    {8215, "Tagged Image File Format (64-bit)", "TIFF64", "TIFF64", CanDoBoth},
    {8216, "GIMP image", "XCF", "XCF", CanRead, "gimp xcf"},
    {8218, "Seattle FilmWorks Image", "SFW", "SFW", CanRead, "SFW94"},
    {8219, "TrueType Font", "TTF", "TTF", CanRead},
    {8220, "WebP Image", "WEBP", "WEBP", CanDoBoth, "WEBPVP8", 8},
    {8221, "Silicon Graphics Image", "SGI;RGB;RGBA;BW", "SGI", CanDoBoth, "\x01\xDA"},
    {8222, "Sun Raster Image", "SUN", "SUN", CanDoBoth, "\x59\xA6\x6A\x95"},
    {8223, "X Window Bitmap", "XBM", "XBM", CanDoBoth},
    {8224, "X Window Pixmap", "XPM", "XPM", CanDoBoth, "/* XPM */"},
    {8225, "Apple QuickDraw Picture", "PICT", "PICT", CanDoBoth, "\0\x11\x02\xFF\x0C\0"sv, 522},
    {8226, "Magick Vector Graphics", "MVG", "MVG", CanRead},
    {8227, "Seattle FilmWorks Roll", "PWP", "PWP", CanRead, "SFW95"},
};

/// Formats for which we have a better reader than the library's.
constexpr std::pair<std::string_view, TIEReadImageStream> OwnReaders[] = {
    {"SVG", SVGLoadStream}, {"PSB", PSDLoadStream}, {"PTIF", TIFFLoadStream}, {"TIFF64", TIFFLoadStream},
    {"PS", PSLoadStream},   {"PDF", PDFLoadStream}, {"WEBP", WEBPLoadStream}};

/// Formats that the library cannot write.
constexpr std::pair<std::string_view, TIEWriteImageStream> OwnWriters[] = {
    {"SVG", SVGSaveStream}, {"XCF", XCFSaveStream}, {"PS", PSSaveStream}, {"PDF", PDFSaveStream}};

/// The library draws its sample text in some other font when it is given no font at all.
void CheckFont(const TRow& row, TBytes data) {
    constexpr std::string_view Starts[] = {"\0\1\0\0"sv, "true", "OTTO", "ttcf", "\0\0\1\0"sv};
    const bool isFontCoder = row.Coder == "TTF"sv || row.Coder == "DFONT"sv;
    if (isFontCoder && std::ranges::none_of(Starts, [&](std::string_view start) { return StartsWith(data, start); }))
        throw EFormatError("The file is not a font.");
}

void Read(const TRow& row, TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress,
          bool preview) {
    CheckFont(row, data);
    const TMagickRequest request{data,
                                 row.Coder,
                                 params.ImageIndex,
                                 preview,
                                 params.IsNativePixelFormat,
                                 params.Dict.Get("PDF:Density").toDouble()};
    DeliverRaster(ReadWithMagick(request, FollowPercent(progress)), bitmap, params);
}

void Write(const TRow& row, TByteWriter& out, const TIEBitmap& bitmap, const TIOParamsVals& params,
           TProgressRec& progress) {
    TRaster raster{{.Width = bitmap.Width(),
                    .Height = bitmap.Height(),
                    .DpiX = double(ResolutionOf(params).width()),
                    .DpiY = double(ResolutionOf(params).height())}};
    TRgbRows rows(bitmap);
    for (int y = 0; y < bitmap.Height(); ++y)
        raster.Rows.append(reinterpret_cast<const char*>(rows[y]), qsizetype(3) * bitmap.Width());
    if (const TIEBitmap* alpha = VisibleAlpha(bitmap))
        raster.Alpha = PackedRows(*alpha);
    out.Bytes(WriteWithMagick(raster, row.Coder, FollowPercent(progress)));
}

/// An entry point is not told its format, so each row gets its own.
template <size_t Index> TMagickFormat FormatOf() {
    static constexpr const TRow& row = Rows[Index];
    TMagickFormat format{row.FileType, row.FullName, row.Extensions};
    if (row.Rights & CanRead)
        format.Read = [](TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
            Read(row, data, bitmap, params, progress, preview);
        };
    if (row.Rights & CanWrite)
        format.Write = [](TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
            Write(row, out, bitmap, params, progress);
        };
    if (!row.Signature.empty())
        format.Probe = [](TBytes data) {
            return data.size() > row.SignaturePosition &&
                   StartsWith(data.subspan(row.SignaturePosition), row.Signature);
        };
    return format;
}

template <size_t... Indices> std::vector<TMagickFormat> FormatsOf(std::index_sequence<Indices...>) {
    return {FormatOf<Indices>()...};
}

} // namespace

std::vector<TMagickFormat> MagickFormats() {
    std::vector<TMagickFormat> formats = FormatsOf(std::make_index_sequence<std::size(Rows)>());
    for (size_t i = 0; i < formats.size(); ++i) {
        for (const auto& [coder, read] : OwnReaders) {
            if (coder == Rows[i].Coder)
                formats[i].Read = read;
        }
        for (const auto& [coder, write] : OwnWriters) {
            if (coder == Rows[i].Coder)
                formats[i].Write = write;
        }
        if (StartsWith(AsBytes(Rows[i].Extensions), "SVG"))
            formats[i].Probe = SVGProbe;
        if (Rows[i].Coder == "PS"sv)
            formats[i].Probe = PSProbe;
        if (Rows[i].Coder == "PDF"sv)
            formats[i].Probe = PDFProbe;
        if (Rows[i].Coder == "WEBP"sv)
            formats[i].OpenPages = WEBPOpenPages;
    }
    return formats;
}
