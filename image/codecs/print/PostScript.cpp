#include "image/codecs/print/PostScript.h"

#include "image/codecs/Writing.h"
#include "image/codecs/coding/Ccitt.h"
#include "image/codecs/coding/PackBits.h"
#include "image/codecs/jpeg/Jpeg.h"
#include "image/core/bitmap/Resample.h"

namespace {

void WriteLine(TByteWriter& out, const QString& line) {
    out.Bytes(line.toLatin1()).Text("\r\n");
}

/// The data of one page, as blocks of ASCII85 text.
struct TAscii85Blocks {
    TByteWriter Text;
    uint64_t DigitCount = 0;

    void Add(const QByteArray& bytes) {
        constexpr qsizetype LineLength = 75;
        QByteArray digits;
        for (qsizetype i = 0; i < bytes.size(); i += 4) {
            const qsizetype count = std::min<qsizetype>(bytes.size() - i, 4);
            char group[5] = {};
            std::copy_n(bytes.constData() + i, count, group);
            uint32_t value = qFromBigEndian<uint32_t>(group);
            for (int place = 4; place >= 0; --place, value /= 85)
                group[place] = char('!' + value % 85);
            digits.append(group, count + 1);
        }
        for (qsizetype i = 0; i < digits.size(); i += LineLength)
            Text.Text(i > 0 ? "\r\n" : "").Text(AsText(AsBytes(digits)).substr(i, LineLength));
        Text.Text("~>\r\n");
        DigitCount += digits.size();
    }
};

/// These code an image, and return the lines that make its data source.
QStringList CodeBilevel(const TIEBitmap& bitmap, TIOPSCompression compression, TAscii85Blocks& data) {
    const QByteArray rows = PackedRows(bitmap);
    if (compression != ioPS_G4FAX && compression != ioPS_G3FAX2D) {
        data.Add(RunLengthEncoded(AsBytes(rows)));
        return {"currentfile /ASCII85Decode filter /RunLengthDecode filter"};
    }
    const bool isGroup4 = compression == ioPS_G4FAX;
    data.Add(CCITTEncode(AsBytes(rows), isGroup4 ? TCcittScheme::Group4 : TCcittScheme::Group3TwoD, bitmap.Width()));
    return {
        QStringLiteral("currentfile /ASCII85Decode filter << /K %1 /BlackIs1 true /Columns %2 /Rows %3 /EndOfLine "
                       "false /Uncompressed true /EncodedByteAlign false /EndOfBlock false >> /CCITTFaxDecode filter")
            .arg(isGroup4 ? -1 : 1)
            .arg(bitmap.Width())
            .arg(bitmap.Height())};
}

QStringList CodeJpeg(const TIEBitmap& bitmap, TJpegOptions options, TAscii85Blocks& data) {
    if (options.JPEG_ColorSpace != ioJPEG_RGB)
        options.JPEG_ColorSpace = ioJPEG_YCbCr;
    options.JPEG_Progressive = false; // That needs Level 3.
    data.Add(EncodeJPEG(bitmap, options));
    return {"currentfile /ASCII85Decode filter << >> /DCTDecode filter", "false 3"};
}

QStringList CodeRunLengths(const TIEBitmap& bitmap, TAscii85Blocks& data, TProgressRec& progress) {
    RequireSides(bitmap, UINT16_MAX, "PostScript");
    const TBitmapInFormat colors(bitmap, {ie24RGB});
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (const int byte : {2, 1, 0})
            data.Add(RunLengthEncoded(BytePlane(*colors, y, byte)));
        progress.Advance();
    }
    QStringList strings;
    QStringList procedures;
    for (const char* name : {"rstr", "gstr", "bstr"}) {
        strings << QStringLiteral("/%1 %2 string def").arg(name).arg(bitmap.Width());
        procedures << QStringLiteral("{currentfile /ASCII85Decode filter /RunLengthDecode filter %1 readstring pop}")
                          .arg(name);
    }
    return strings << procedures << "true 3";
}

/// A line break would end the comment, and the rest would be run as a program.
QString CommentText(const QByteArray& text) {
    constexpr int MaxLength = 200;
    QString safe = QString::fromLatin1(text.left(MaxLength));
    for (QChar& character : safe)
        character = character < u' ' ? u' ' : character > u'~' ? u'?' : character;
    return safe;
}

} // namespace

void TPostScriptDocument::AddPage(const TIEBitmap& bitmap, const TIOParamsVals& params, TProgressRec& progress) {
    const bool isBilevel = bitmap.PixelFormat() == ie1g;
    TAscii85Blocks data;
    progress.Start(bitmap.Height());
    const QStringList source = isBilevel                            ? CodeBilevel(bitmap, params.PS_Compression, data)
                               : params.PS_Compression == ioPS_JPEG ? CodeJpeg(bitmap, params, data)
                                                                    : CodeRunLengths(bitmap, data, progress);
    constexpr double PointsPerInch = 72;
    const QSizeF size = params.PS_Encapsulated
                            ? QSizeF(bitmap.Width() * PointsPerInch / ResolutionOf(params).width(),
                                     bitmap.Height() * PointsPerInch / ResolutionOf(params).height())
                            : QSizeF(FitSizeKeepAspect({bitmap.Width(), bitmap.Height()},
                                                       {params.PS_PaperWidth, params.PS_PaperHeight}));
    const double top = params.PS_Encapsulated ? size.height() : params.PS_PaperHeight;
    FBox = FBox.expandedTo(params.PS_Encapsulated ? size : QSizeF(params.PS_PaperWidth, params.PS_PaperHeight));
    WriteLine(FPages, QStringLiteral("%%Page: %1 %1").arg(++FPageCount));
    WriteLine(FPages, QStringLiteral("0 %1 translate").arg(top));
    WriteLine(FPages, QStringLiteral("%1 -%2 scale").arg(size.width()).arg(size.height()));
    WriteLine(FPages, QStringLiteral("%1 %2 %3").arg(bitmap.Width()).arg(bitmap.Height()).arg(isBilevel ? 1 : 8));
    WriteLine(FPages, QStringLiteral("[ %1 0 0 %2 0 0 ]").arg(bitmap.Width()).arg(bitmap.Height()));
    for (const QString& line : source)
        WriteLine(FPages, line);
    WriteLine(FPages, QStringLiteral("%%BeginData:      %1 ASCII Bytes").arg(data.DigitCount));
    WriteLine(FPages, isBilevel ? "image" : "colorimage");
    FPages.Bytes(data.Text.Data());
    WriteLine(FPages, "%%EndData");
    WriteLine(FPages, "showpage");
    progress.Advance(bitmap.Height());
}

void TPostScriptDocument::Write(TByteWriter& out, const TIOParamsVals& params) const {
    WriteLine(out, params.PS_Encapsulated ? "%!PS-Adobe-3.0 EPSF-3.0" : "%!PS-Adobe-3.0");
    WriteLine(out, "%%Creator: DavadOv");
    WriteLine(out, "%%Title: " + CommentText(params.PS_Title));
    WriteLine(out, "%%CreationDate: " + QDateTime::currentDateTime().toString(u"ddd MMM dd HH:mm:ss yyyy"));
    WriteLine(out, "%%DocumentData: Clean7Bit");
    WriteLine(out, "%%LanguageLevel: 2");
    WriteLine(out, QStringLiteral("%%Pages: %1").arg(FPageCount, -6));
    // The corners of the sheet, which the picture may reach, or of the picture.
    WriteLine(out,
              QStringLiteral("%%BoundingBox: 0 0 %1 %2").arg(std::ceil(FBox.width())).arg(std::ceil(FBox.height())));
    if (params.PS_Encapsulated)
        WriteLine(out, QStringLiteral("%%HiResBoundingBox: 0 0 %1 %2").arg(FBox.width()).arg(FBox.height()));
    WriteLine(out, "%%EndComments");
    out.Bytes(FPages.Data());
    WriteLine(out, "%%Trailer");
    WriteLine(out, "%%EOF");
}

void PSSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
    TPostScriptDocument document;
    document.AddPage(bitmap, params, progress);
    document.Write(out, params);
}
