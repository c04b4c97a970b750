#include "readers/documents/BaseDocument.h"

#include "base/CodePages.h"
#include "base/Errors.h"
#include "base/FileNames.h"
#include "base/MappedFile.h"
#include "readers/documents/Escaping.h"

#include <QFileInfo>

namespace {

const QString GeneratorName = QStringLiteral("Lumiscope Document Reader");
const QString MakerName = QStringLiteral("Lumiscope");

QString CreationStamp() {
    const QDateTime now = QDateTime::currentDateTime();
    QString stamp = now.toString(R"('yr'yyyy'\mo'M'\dy'd)");
    if (now.time() != QTime(0, 0))
        stamp += now.toString(R"('\hr'H'\min'm)");
    return stamp;
}

} // namespace

void TMSWBaseDocument::Execute() {
    if (OnBeforeExecute)
        OnBeforeExecute();
    LoadFromFile(FileName);
    if (OnAfterExecute)
        OnAfterExecute();
}

void TMSWBaseDocument::LoadFromFile(const QString& fileName) {
    if (!FileExists(fileName))
        throw EFileError(QStringLiteral("File %1 is not found.").arg(fileName));
    const TMappedFile file(fileName);
    CheckFile(file.Bytes(), fileName);
    LoadFromStream(file.Bytes());
}

void TMSWBaseDocument::LoadFromStream(TBytes stream) {
    ClearDocument();
    ReadDocument(stream);
}

void TMSWBaseDocument::LoadFromOLEStream(TBytes stream) {
    constexpr size_t PrefixSize = 12;
    LoadEmbeddedStream(StartsWith(stream, "BDOC") ? stream.subspan(std::min(PrefixSize, stream.size())) : stream);
}

void TMSWBaseDocument::ClearDocument() {
    FText.Clear();
    IsCancelExtract = false;
}

void TMSWBaseDocument::AddText(const QString& text, TWideStrings& list) {
    list.Add(text);
    if (MaxTextLength <= 0)
        return;
    IsCancelExtract = true;
    const QString cut = list.Text().left(MaxTextLength);
    list.Clear();
    list.Add(cut);
}

QString TMSWBaseDocument::BuildTextHeader() const {
    QString header;
    if (TextFormating == TMSTextFormating::tfRTF)
        header = QStringLiteral("{\\rtf1\\ansi\\ansicpg%1\\uc1\r\n{\\*\\generator %2;}{\\info{\\operator %2}"
                                "{\\*\\company %3}{\\creatim\\%4}{\\title %2}}\r\n")
                     .arg(QString::number(CodePage::Ansi), GeneratorName, MakerName, CreationStamp());
    else if (TextFormating == TMSTextFormating::tfHTML)
        header = QStringLiteral("<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\"\r\n"
                                "content=\"text/html; charset=windows-%1\">\r\n"
                                "<meta name=\"GENERATOR\" content=\"%2\">\r\n<title>%2</title>\r\n</head>\r\n\r\n"
                                "<body bgcolor=\"#FFFFFF\">\r\n")
                     .arg(QString::number(CodePage::Ansi), GeneratorName);
    if (OnBeforeText)
        OnBeforeText(header);
    return header;
}

QString TMSWBaseDocument::BuildTextFooter() const {
    QString footer = Markup({"", "\r\n}", "\r\n</body>\r\n</html>"});
    if (OnAfterText)
        OnAfterText(footer);
    return footer;
}

QString TMSWBaseDocument::Markup(const TMarkup& markup) const {
    return QLatin1String(std::array{markup.PlainText, markup.RTF, markup.HTML}[int(TextFormating)]);
}

QString TMSWBaseDocument::Escaped(const QString& text) const {
    if (TextFormating == TMSTextFormating::tfPlainText)
        return text;
    return TextFormating == TMSTextFormating::tfRTF ? EscapeRtf(text) : text.toHtmlEscaped();
}

QString TMSWBaseDocument::Converted(TWordSysChar kind, const QString& value, QString result) const {
    if (OnConvertSysChar)
        OnConvertSysChar(kind, value, result);
    return result;
}

QString GetHTMLFontSize(int points) {
    constexpr struct { int From, To, Size; } Sizes[] = {{6, 7, 1}, {8, 9, 2}, {14, 17, 4}, {18, 23, 5}, {24, 35, 6}};
    for (const auto& row : Sizes)
        if (points >= row.From && points <= row.To)
            return QString::number(row.Size);
    return QStringLiteral("-1");
}

void ThrowPasswordProtected() {
    throw EFormatError("Could not read the password protected file");
}
