#include "image/codecs/print/Pdf.h"

#include "image/codecs/Writing.h"
#include "image/codecs/coding/Ccitt.h"
#include "image/codecs/coding/LzwCoders.h"
#include "image/codecs/coding/PackBits.h"
#include "image/codecs/jpeg/Jpeg.h"
#include "image/core/bitmap/Resample.h"

#include <QRegularExpression>

namespace {

/// The catalog and the resources come first; then each page has its image, its content and itself.
constexpr int FirstImageObject = 3;
constexpr int ObjectsPerPage = 3;

/// The data of an image, and the entries of its dictionary that describe them.
struct TImageStream {
    QString Entries;
    QByteArray Data;
};

QByteArray StreamObject(const QString& entries, const QByteArray& data) {
    return QStringLiteral("<< %1/Length %2 >>\nstream\n").arg(entries).arg(data.size()).toLatin1() + data +
           "\nendstream";
}

QByteArray StringObject(const QByteArray& text) {
    constexpr std::string_view Special = "\b\t\n\f\r()\\";
    constexpr std::string_view Escapes = "btnfr()\\";
    QByteArray escaped = "(";
    for (const char character : text) {
        if (const size_t index = Special.find(character); index != std::string_view::npos)
            escaped.append('\\').append(Escapes[index]);
        else
            escaped.append(character);
    }
    return escaped.append(')');
}

TImageStream CodeBilevel(const TIEBitmap& bitmap, const TIOParamsVals& params) {
    const TIOPDFCompression compression = params.PDF_Compression;
    const QString colors = "/ColorSpace /DeviceGray /BitsPerComponent 1";
    const QByteArray rows = PackedRows(bitmap);
    if (compression == ioPDF_UNCOMPRESSED)
        return {colors, rows};
    if (compression == ioPDF_RLE)
        return {"/Filter [ /RunLengthDecode ] " + colors, RunLengthEncoded(AsBytes(rows))};
    if (compression == ioPDF_LZW)
        return {"/Filter /LZWDecode " + colors, TLzwCoders(params).EncodeTiff(AsBytes(rows))};
    const bool isGroup4 = compression == ioPDF_G4FAX;
    return {QStringLiteral("/Filter /CCITTFaxDecode /DecodeParms << /K %1 /BlackIs1 true /Columns %2 /Rows %3 "
                           "/EndOfLine false /Uncompressed true /EncodedByteAlign false /EndOfBlock false >> %4")
                .arg(isGroup4 ? -1 : 1)
                .arg(bitmap.Width())
                .arg(bitmap.Height())
                .arg(colors),
            CCITTEncode(AsBytes(rows), isGroup4 ? TCcittScheme::Group4 : TCcittScheme::Group3TwoD, bitmap.Width())};
}

TImageStream CodeColors(const TIEBitmap& bitmap, const TIOParamsVals& params) {
    const bool isGray = params.PDF_Compression == ioPDF_JPEG && params.JPEG_ColorSpace == ioJPEG_GRAYLEV;
    const QString colors = QStringLiteral("/ColorSpace /Device%1 /BitsPerComponent 8").arg(isGray ? "Gray" : "RGB");
    if (params.PDF_Compression == ioPDF_JPEG) {
        TJpegOptions options = params;
        options.JPEG_ColorSpace = std::min(options.JPEG_ColorSpace, ioJPEG_YCbCr); // Not CMYK.
        return {"/Filter /DCTDecode " + colors, EncodeJPEG(bitmap, options)};
    }
    const QByteArray rows = PackedRows(*TBitmapInFormat(bitmap, {ie24RGB}));
    if (params.PDF_Compression == ioPDF_LZW)
        return {"/Filter /LZWDecode " + colors, TLzwCoders(params).EncodeTiff(AsBytes(rows))};
    return {colors, rows};
}

QByteArray Information(const TIOParamsVals& params) {
    const std::pair<const char*, QByteArray> fields[] = {
        {"Title", params.PDF_Title},
        {"Author", params.PDF_Author},
        {"Subject", params.PDF_Subject},
        {"Keywords", params.PDF_Keywords},
        {"Creator", params.PDF_Creator},
        {"Producer", params.PDF_Producer},
        {"CreationDate", QDateTime::currentDateTime().toString(u"'D:'yyyyMMddHHmmss").toLatin1()},
    };
    QByteArray dictionary = "<< ";
    for (const auto& [key, value] : fields) {
        if (!value.isEmpty())
            dictionary.append('/').append(key).append(' ').append(StringObject(value)).append('\n');
    }
    return dictionary.append(">>");
}

/// The first object is the catalog, and the last the information.
void WriteObjects(TByteWriter& out, const QByteArrayList& objects) {
    out.Text("%PDF-1.4\n%\xC8\xD2\xF0\xFE\n");
    QString table = QStringLiteral("xref\n0 %1\n0000000000 65535 f \n").arg(objects.size() + 1);
    for (qsizetype i = 0; i < objects.size(); ++i) {
        table += QStringLiteral("%1 00000 n \n").arg(out.Size(), 10, 10, QChar(u'0'));
        out.Bytes(QByteArray::number(i + 1)).Text(" 0 obj\n").Bytes(objects[i]).Text("\nendobj\n");
    }
    table += QStringLiteral("trailer\n<< /Size %1\n/Root 1 0 R\n/Info %2 0 R\n>>\nstartxref\n%3\n%%EOF\n")
                 .arg(objects.size() + 1)
                 .arg(objects.size())
                 .arg(out.Size());
    out.Bytes(table.toLatin1());
}

} // namespace

void TPdfImageDocument::AddPage(const TIEBitmap& bitmap, const TIOParamsVals& params, TProgressRec& progress) {
    progress.Start(1);
    const TImageStream image = bitmap.PixelFormat() == ie1g ? CodeBilevel(bitmap, params) : CodeColors(bitmap, params);
    const QString entries = QStringLiteral("/Type /XObject /Subtype /Image %1 /Width %2 /Height %3 ")
                                .arg(image.Entries)
                                .arg(bitmap.Width())
                                .arg(bitmap.Height());
    const QSize paper(params.PDF_PaperWidth, params.PDF_PaperHeight);
    const QSize size = FitSizeKeepAspect({bitmap.Width(), bitmap.Height()}, paper);
    const QString content = QStringLiteral("q\n%1 0 0 %2 0 %3 cm\n/lm%4 Do\nQ")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(paper.height() - size.height())
                                .arg(FPages.size() + 1);
    FPages.push_back({StreamObject(entries, image.Data), StreamObject({}, content.toLatin1()), paper});
    progress.Advance();
}

void TPdfImageDocument::Write(TByteWriter& out, const TIOParamsVals& params) const {
    const size_t tree = FirstImageObject + ObjectsPerPage * FPages.size();
    QByteArrayList objects;
    QString images;
    QString kids;
    for (size_t i = 0; i < FPages.size(); ++i) {
        const size_t image = FirstImageObject + ObjectsPerPage * i;
        const QString page = QStringLiteral(
            "<< /Type /Page /Resources 2 0 R /MediaBox [ 0 0 %1 %2 ] /Contents %3 0 R /Parent %4 0 R >>");
        objects << FPages[i].Image << FPages[i].Content
                << page.arg(FPages[i].Paper.width()).arg(FPages[i].Paper.height()).arg(image + 1).arg(tree).toLatin1();
        images += QStringLiteral("/lm%1 %2 0 R\n").arg(i + 1).arg(image);
        kids += QStringLiteral("%1 0 R ").arg(image + 2);
    }
    objects.prepend(QStringLiteral("<< /ProcSet [ /PDF /ImageB /ImageC ] /XObject << %1>> >>").arg(images).toLatin1());
    objects.prepend(QStringLiteral("<< /Type /Catalog /Pages %1 0 R >>").arg(tree).toLatin1());
    objects << QStringLiteral("<< /Type /Pages /Kids [ %1] /Count %2 >>").arg(kids).arg(FPages.size()).toLatin1();
    WriteObjects(out, objects << Information(params));
}

void PDFSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
    if (bitmap.PixelFormat() == ie1g && params.PDF_Compression == ioPDF_JPEG)
        params.PDF_Compression = ioPDF_G3FAX2D;
    TPdfImageDocument document;
    document.AddPage(bitmap, params, progress);
    document.Write(out, params);
}

int PDFPageCount(TBytes data) {
    static const QRegularExpression isTree("/Type\\s*/Pages\\b");
    static const QRegularExpression count("/Count\\s+(\\d+)");
    const std::string_view text = AsText(data);
    for (size_t start = text.find("<<"); start != std::string_view::npos;) {
        const std::string_view entries = text.substr(start, text.find(">>", start) - start);
        const QString dictionary = QString::fromLatin1(entries.data(), qsizetype(entries.size()));
        if (dictionary.contains(isTree) && !dictionary.contains("/Parent") && dictionary.contains(count))
            return count.match(dictionary).captured(1).toInt();
        start = text.find("<<", start + entries.size());
    }
    return 0;
}
