#include "readers/documents/word/WordXDocument.h"

#include "base/CompoundFile.h"
#include "readers/documents/DocXmlEngine.h"
#include "readers/documents/ZipArchive.h"

namespace {

using TSummary = TWordSummaryInformation;

constexpr std::pair<const char*, QString TSummary::*> TextProperties[] = {
    {"title", &TSummary::Title},          {"subject", &TSummary::Subject},
    {"creator", &TSummary::Author},       {"keywords", &TSummary::Keywords},
    {"description", &TSummary::Comments}, {"lastModifiedBy", &TSummary::LastAuthor},
    {"revision", &TSummary::RevNumber},   {"category", &TSummary::Category},
    {"Template", &TSummary::Template},    {"Application", &TSummary::AppName},
    {"Manager", &TSummary::Manager},      {"Company", &TSummary::Company}};
constexpr std::pair<const char*, int TSummary::*> NumberProperties[] = {
    {"TotalTime", &TSummary::EditTime},
    {"Pages", &TSummary::PageCount},
    {"Words", &TSummary::WordCount},
    {"Characters", &TSummary::CharCount},
    {"Lines", &TSummary::LineCount},
    {"Paragraphs", &TSummary::ParagraphCount},
    {"CharactersWithSpaces", &TSummary::CharCount2}};
constexpr std::pair<const char*, QDateTime TSummary::*> DateProperties[] = {{"created", &TSummary::Created},
                                                                            {"modified", &TSummary::LastSaved}};

/// The time is taken as written, whatever its zone.
QDateTime ParseW3CDate(const QString& text) {
    constexpr int LengthWithSeconds = 19;
    return QDateTime::fromString(text.left(LengthWithSeconds), Qt::ISODate);
}

bool IsHidden(const TDocXMLItem& run) {
    const TDocXMLItem& mark = run["rPr"]["vanish"];
    return mark && mark.Attribute("val") != "0" && mark.Attribute("val") != "false";
}

} // namespace

void TMSWordXDocument::CheckFile(TBytes bytes, const QString& fileName) const {
    if (!StartsWith(bytes, "PK\3\4"))
        ThrowNotWord(fileName);
}

void TMSWordXDocument::LoadEmbeddedStream(TBytes stream) {
    if (TCompoundFile::HasSignature(stream))
        LoadFromStream(AsBytes(TCompoundFile(stream).Read(u"Package")));
    else
        LoadFromStream(stream);
}

void TMSWordXDocument::ReadDocument(TBytes bytes) {
    const TZipArchive package(bytes);
    if (Parses(TWordParseItem::wpiSummaryInformation))
        for (const char* part : {"docProps/core.xml", "docProps/app.xml"})
            ReadPackageProperties(package.DecompressFileName(part), SummaryInformation);
    if (!Parses(TWordParseItem::wpiText))
        return;
    const std::pair<const char*, TWideStrings&> parts[] = {{"word/document.xml", FText},
                                                           {"word/endnotes.xml", EndNoteText},
                                                           {"word/footnotes.xml", FootNoteText},
                                                           {"word/header1.xml", HeaderText},
                                                           {"word/footer1.xml", FooterText}};
    for (const auto& [part, list] : parts)
        ParseTextPart(package.DecompressFileName(part), list);
}

void ReadPackageProperties(const QByteArray& xml, TWordSummaryInformation& properties) {
    TDocXMLEngine engine;
    engine.LoadFromStream(AsBytes(xml));
    const auto read = [&](const auto& fields, auto convert) {
        for (const auto& [name, field] : fields)
            if (const TDocXMLItem& item = engine.RootItem()[name])
                properties.*field = convert(item.GetTagValue());
    };
    read(TextProperties, std::identity());
    read(NumberProperties, [](const QString& text) { return text.toInt(); });
    read(DateProperties, ParseW3CDate);
}

void TMSWordXDocument::ParseTextPart(const QByteArray& xml, TWideStrings& list) {
    if (const QString header = BuildTextHeader(); !header.isEmpty())
        AddText(header, list);
    TDocXMLEngine engine;
    engine.OnTag = [](const TDocXMLItem& item) {
        // A fallback repeats its alternative, and the typed notes are the separator lines.
        const std::string_view name = item.LocalName();
        return name != "Fallback" && name != "moveFrom" &&
               !((name == "footnote" || name == "endnote") && item.Attribute("type").value_or("normal") != "normal");
    };
    engine.OnAfterTag = [&](const TDocXMLItem& item) {
        if (item.TagName != "w:p")
            return TDocXMLEngine::TAfterTag::Keep;
        AddText(ParagraphText(item), list);
        return TDocXMLEngine::TAfterTag::Free;
    };
    engine.LoadFromStream(AsBytes(xml));
    if (const QString footer = BuildTextFooter(); !footer.isEmpty())
        AddText(footer, list);
}

QString TMSWordXDocument::ParagraphText(const TDocXMLItem& paragraph) const {
    QString text = ContentText(paragraph);
    if (TextFormating != TMSTextFormating::tfHTML)
        return text;
    const std::string_view style = paragraph["pPr"]["pStyle"].Attribute("val").value_or("");
    const bool isBold = style.find("Bold") != std::string_view::npos;
    const bool isItalic = style.find("Italic") != std::string_view::npos;
    if (isItalic)
        text = "<i>" + text + "</i>";
    if (isBold)
        text = "<b>" + text + "</b>";
    return "<p>" + (isBold || isItalic ? "<font>" + text + "</font>" : text) + "</p>";
}

QString TMSWordXDocument::ContentText(const TDocXMLItem& item) const {
    const std::string_view name = item.LocalName();
    if (name == "t")
        return Escaped(item.GetTagValue());
    if (name == "tab")
        return Markup({"\t", "\\tab ", "&#9;"});
    if (name == "pPr" || (name == "r" && IsHidden(item) && !Parses(TWordParseItem::wpiHiddenText)))
        return {};
    QString text;
    for (const auto& child : item.Items)
        text += ContentText(*child);
    return text;
}
