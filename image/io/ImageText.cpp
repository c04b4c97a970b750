#include "image/io/ImageText.h"

#include "image/core/bitmap/PixelConversion.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

constexpr const char* LineEnd = "\r\n";

/// The bytes as hexadecimal numbers between commas, without a line end after the last.
QByteArray ByteList(const QByteArray& bytes, const char* prefix, const char* indent) {
    constexpr int LineLength = 70;
    QByteArray text;
    QByteArray line;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        line += prefix + bytes.mid(i, 1).toHex().toUpper();
        if (i + 1 < bytes.size() && line.append(',').size() > LineLength)
            text += indent + std::exchange(line, {}) + LineEnd;
    }
    return text + indent + line;
}

QByteArray PascalConstant(const QByteArray& bytes, const QString& fileName) {
    const QString name =
        QFileInfo(fileName).fileName().replace(QRegularExpression(QStringLiteral(R"(\W)")), QStringLiteral("_"));
    const QString head = QStringLiteral("const\r\n  %1_Size = %2;\r\n  %1 : array [0..%1_Size - 1] of byte = (\r\n")
                             .arg(name)
                             .arg(bytes.size());
    return head.toLatin1() + ByteList(bytes, "$", "    ") + ");" + LineEnd;
}

QByteArray Base64Lines(const QByteArray& bytes) {
    constexpr int BytesPerLine = 57;
    QByteArray text;
    for (qsizetype i = 0; i < bytes.size(); i += BytesPerLine)
        text += bytes.mid(i, BytesPerLine).toBase64() + LineEnd;
    return text;
}

QByteArray AsciiArt(const TIEBitmap& bitmap) {
    constexpr std::string_view Shades = "W@#*+:.,  ";
    const TGrayWeights gray;
    TRgbRows rows(bitmap);
    QByteArray text;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (const TRGB color : std::span(rows[y], size_t(bitmap.Width())))
            text += Shades[gray(color) * (Shades.size() - 1) / 255];
        text += LineEnd;
    }
    return text;
}

} // namespace

QByteArray SaveToText(TDavadOvIO& io, TIOFileType type, TIETextFormat format) {
    if (format == ietfASCIIArt)
        return AsciiArt(io.IEBitmap());
    TByteWriter file;
    if (!io.SaveToStream(file, type))
        throw EError(io.LastError());
    if (format == ietfPascal)
        return PascalConstant(file.Data(), io.Params.FileName);
    if (format == ietfHex)
        return R"(\\ Size=)" + QByteArray::number(file.Data().size()) + LineEnd + ByteList(file.Data(), "0x", "") +
               LineEnd;
    return Base64Lines(file.Data());
}

bool LoadFromText(TDavadOvIO& io, const QByteArray& text, TIETextFormat format) {
    if (format != ietfBase64)
        throw EError("Unsupported text format");
    return io.LoadFromBuffer(AsBytes(QByteArray::fromBase64(text)));
}
