#include "readers/documents/FictionBook.h"

#include "readers/documents/DocXmlEngine.h"

namespace {

/// The elements that hold a line of text: paragraphs, verses, subtitles, signatures and table cells.
constexpr std::string_view LineElements[] = {"p", "v", "subtitle", "text-author", "date", "td", "th"};

QString AuthorName(const TDocXMLItem& info) {
    const TDocXMLItem& author = info.Descendant("author");
    if (author.ChildValue("first-name").isEmpty())
        return author.ChildValue("nickname");
    QStringList names = {author.ChildValue("first-name"), author.ChildValue("middle-name"),
                         author.ChildValue("last-name")};
    names.removeAll(QString());
    return names.join(u' ');
}

} // namespace

void TFictionBook::ClearDocument() {
    TMSWBaseDocument::ClearDocument();
    SummaryInformation.Clear();
    FHasBook = false;
}

void TFictionBook::ReadDocument(TBytes bytes) {
    AddText(BuildTextHeader(), FText);
    TDocXMLEngine engine;
    engine.OnTag = [](const TDocXMLItem& item) { return item.TagName != "binary"; };
    engine.LoadFromStream(bytes);
    if (const TDocXMLItem* book = engine.GetItemByTag(nullptr, "FictionBook")) {
        FHasBook = true;
        const TDocXMLItem* description = engine.GetItemByTag(book, "description");
        if (description && Parses(TWordParseItem::wpiSummaryInformation))
            ReadDescription(*description);
        const TDocXMLItem* body = engine.GetItemByTag(book, "body");
        if (body && Parses(TWordParseItem::wpiText))
            WalkBody(*body);
    }
    AddText(BuildTextFooter(), FText);
}

void TFictionBook::ReadDescription(const TDocXMLItem& description) {
    const TDocXMLItem& title = description.Descendant("title-info");
    const TDocXMLItem& document = description.Descendant("document-info");
    SummaryInformation.Keywords = title.ChildValue("keywords");
    SummaryInformation.Category = title.ChildValue("genre");
    SummaryInformation.Title = title.ChildValue("book-title");
    SummaryInformation.Author = AuthorName(title);
    SummaryInformation.Manager = AuthorName(document);
    SummaryInformation.RevNumber = document.ChildValue("version");
    SummaryInformation.Subject = description.Descendant("publish-info").ChildValue("book-name");
}

void TFictionBook::WalkBody(const TDocXMLItem& item) {
    if (std::ranges::count(LineElements, item.TagName) > 0) {
        const QString text = item.GetTagValue();
        Converted(TWordSysChar::scUnknown, text, {});
        AddText(Markup({"", "", "<p>"}) + Escaped(text) + Markup({"", "\\par ", "</p>"}), FText);
        return;
    }
    if (item.TagName == "empty-line")
        AddText(Markup({"\r\n", "\r\n\\line ", "<br>\r\n"}), FText);
    for (const auto& child : item.Items)
        WalkBody(*child);
    if (item.TagName == "section")
        AddText(Converted(TWordSysChar::scParagraphEnd, {}, {}), FText);
}
