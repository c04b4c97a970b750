#include "richtext/docx/SettingsPart.h"

#include "richtext/docx/Vocabulary.h"
#include "richtext/docx/WriterElements.h"

namespace Docx {

namespace {

/// How the endnotes are numbered, where the document says, and the lines above them.
QByteArray EndnoteProperties(const TDocumentModel& model, bool hasEndnotes) {
    if (!hasEndnotes && !model.EndnoteNumbers)
        return {};
    QByteArray xml;
    if (model.EndnoteNumbers)
        xml += Element("numFmt", {{"val", NameOf(NumberFormats, *model.EndnoteNumbers)}});
    if (hasEndnotes)
        xml += Element("endnote", {{"id", -1}}) + Element("endnote", {{"id", 0}});
    return Element("endnotePr", {}, xml);
}

} // namespace

QByteArray Settings(const TDocumentModel& model, bool hasEndnotes) {
    return (model.Page.Background.isValid() ? Element("displayBackgroundShape") : QByteArray()) +
           Element("defaultTabStop", {{"val", model.Page.TabWidth}}) +
           (model.Page.HasEvenPages ? Element("evenAndOddHeaders") : QByteArray()) +
           (model.Page.ShowsRevisions ? QByteArray() : Element("revisionView", {{"markup", "0"}, {"insDel", "0"}})) +
           EndnoteProperties(model, hasEndnotes) +
           Element("compat", {},
                   (model.Page.UnderlinesTrailingSpaces ? Element("ulTrailSpace") : "") +
                       (model.Page.SpreadsBrokenLines ? "" : Element("doNotExpandShiftReturn")) +
                       (model.Page.DropsSpaceAfterBreak ? Element("suppressSpBfAfterPgBrk") : "") +
                       (model.Page.AddsParagraphSpaces ? Element("doNotUseHTMLParagraphAutoSpacing") : "") +
                       Element("compatSetting", {{"name", "compatibilityMode"},
                                                 {"uri", "http://schemas.microsoft.com/office/word"},
                                                 {"val", 14}}));
}

} // namespace Docx
