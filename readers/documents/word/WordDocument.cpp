#include "readers/documents/word/WordDocument.h"

#include "base/CodePages.h"
#include "base/Limits.h"
#include "readers/documents/word/VbaProject.h"

using namespace WordCharacter;

namespace {

/// A keyword matches the start of a field's code.
constexpr std::pair<const char*, TWordSysChar> FieldKinds[] = {{"TIME", TWordSysChar::scTime},
                                                               {"\\\\@", TWordSysChar::scDateTimePicture},
                                                               {"HYPERLINK", TWordSysChar::scHyperlink},
                                                               {"TOC", TWordSysChar::scTOC},
                                                               {"\\\\o", TWordSysChar::scTOC_From_Range},
                                                               {"PAGE", TWordSysChar::scPage},
                                                               {"NUMPAGES", TWordSysChar::scNumPages},
                                                               {"EMBED", TWordSysChar::scEmbed},
                                                               {"EDITTIME", TWordSysChar::scEditTime},
                                                               {"SPEICHERDAT", TWordSysChar::scSpeicherdat},
                                                               {"DATEINAME", TWordSysChar::scDateIName},
                                                               {"ADVANCE", TWordSysChar::scFieldAttributes},
                                                               {"SEQ TEXT_BOX", TWordSysChar::scTextField},
                                                               {"INCLUDEPICTURE", TWordSysChar::scIncludePicture}};

constexpr std::u16string_view DroppedCharacters = u"\1\2\3\5\6\b\f\x1F";

struct TOpenField {
    QString Code;
    QString Result;
    bool HasResult = false;
};

} // namespace

void TMSWordDocument::ClearDocument() {
    TMSCustomWordDocument::ClearDocument();
    FIB = {};
}

void TMSWordDocument::CheckFile(TBytes bytes, const QString& fileName) const {
    if (!TCompoundFile::HasSignature(bytes) && !TFIB::HasBareSignature(bytes))
        ThrowNotWord(fileName);
}

void TMSWordDocument::ReadDocument(TBytes bytes) {
    if (!TCompoundFile::HasSignature(bytes))
        return ReadWordDocument(bytes, nullptr);
    const TCompoundFile file(bytes);
    if (Parses(TWordParseItem::wpiSummaryInformation))
        ReadProperties(file);
    if (Parses(TWordParseItem::wpiVBA))
        ReadMacros(file);
    if (const TCompoundEntry* main = file.Root().Find(u"WordDocument"); main && main->Size > 0)
        ReadWordDocument(AsBytes(file.Read(*main)), &file);
}

void TMSWordDocument::ReadProperties(const TCompoundFile& file) {
    if (const TCompoundEntry* stream = file.Root().Find(u"\5SummaryInformation"))
        SummaryInformation.ReadPropertySet(AsBytes(file.Read(*stream)), false);
    if (const TCompoundEntry* stream = file.Root().Find(u"\5DocumentSummaryInformation"))
        SummaryInformation.ReadPropertySet(AsBytes(file.Read(*stream)), true);
}

void TMSWordDocument::ReadMacros(const TCompoundFile& file) {
    const TCompoundEntry* macros = file.Root().Find(u"Macros");
    if (!macros)
        return;
    if (const TCompoundEntry* project = macros->Find(u"PROJECT"))
        VBAProject = DecodeText(AsBytes(file.Read(*project)), CodePage::Ansi);
    const QString rule = QStringLiteral("'===================================");
    for (const TVBAProjectItem& module : ReadVbaModules(file, *macros))
        if (!module.Body.isEmpty())
            for (const QString& entry : {rule, "'  Macro(s) from " + module.ModuleName, rule, module.Body + "\r\n"})
                MacroText.Add(entry);
}

void TMSWordDocument::ReadWordDocument(TBytes mainStream, const TCompoundFile* file) {
    FIB = TFIB::Read(mainStream);
    if (IsPasswordProtected())
        ThrowPasswordProtected();
    if (!Parses(TWordParseItem::wpiText))
        return;
    uint16_t language = FIB.Language;
    if (OnGetDefaultLanguage)
        OnGetDefaultLanguage(language);
    const QByteArray tableStream = file && FIB.IsWord97() ? file->Read(FIB.TableStreamName()) : QByteArray();
    const TWordText text(FIB, mainStream, FIB.IsWord97() ? AsBytes(tableStream) : mainStream,
                         CodePageOfLanguage(language));
    AddStory(text.Story(TWordStory::Main), FText);
    FText.Insert(0, BuildTextHeader());
    FText.Add(BuildTextFooter());
    AddStory(text.Story(TWordStory::Footnotes), FootNoteText);
    AddStory(text.Story(TWordStory::Headers), HeaderText);
    AddStory(text.Story(TWordStory::Macros), MacroText);
    AddStory(text.Story(TWordStory::Annotations), AnnotationText);
    AddStory(text.Story(TWordStory::Endnotes), EndNoteText);
    AddStory(text.Story(TWordStory::TextBoxes), TextBoxText);
}

void TMSWordDocument::AddStory(const QString& story, TWideStrings& list) {
    if (story.isEmpty())
        return;
    if (ConvertSysCharacters)
        AddText(ConvertSysChars(story), list);
    else
        list.Add(Escaped(story));
}

QString TMSWordDocument::ConvertSysChars(const QString& story) const {
    // The story itself lies at the bottom, like the result of a field.
    std::vector<TOpenField> fields = {{.HasResult = true}};
    for (qsizetype i = 0; i < story.size(); ++i) {
        const QChar c = story[i];
        TOpenField& field = fields.back();
        if (c == FieldBegin) {
            Converted(TWordSysChar::scFieldBegin, c, c);
            if (fields.size() <= Limits::MaxNesting)
                fields.emplace_back();
        } else if (c == FieldMiddle) {
            Converted(TWordSysChar::scFieldMiddle, c, c);
            field.HasResult = true;
        } else if (c == FieldEnd) {
            Converted(TWordSysChar::scFieldEnd, c, {});
            if (fields.size() == 1)
                continue;
            const QString result = FieldResult(field.Code, field.Result);
            fields.pop_back();
            (fields.back().HasResult ? fields.back().Result : fields.back().Code) += result;
        } else if (!field.HasResult) {
            field.Code += c;
        } else {
            const bool endsRow = c == CellEnd && i + 1 < story.size() && story[i + 1] == CellEnd;
            field.Result += ConvertSysChar(c, endsRow);
            if (endsRow) {
                field.Result += u'\n';
                ++i;
            }
        }
    }
    QString text;
    for (const TOpenField& field : fields)
        text += (&field == &fields.front() ? QString() : Escaped(u'–' + field.Code)) + field.Result;
    return text;
}

QString TMSWordDocument::ConvertSysChar(QChar c, bool endsRow) const {
    switch (c.unicode()) {
    case 0:
        return {};
    case CellEnd:
        return endsRow ? Converted(TWordSysChar::scRowEnd, c, Markup({"\r", "\r\n\\par ", "<br>\r\n"}))
                       : Converted(TWordSysChar::scColumnEnd, c, " ");
    case u'\t':
        return Converted(TWordSysChar::scUnknown, c, c);
    case LineEnd:
        return Converted(TWordSysChar::scUnknown, c, Markup({"\r\n", "\r\n\\par ", "<br>\r\n"}));
    case ParagraphEnd:
        return Converted(TWordSysChar::scParagraphEnd, c, Markup({"\r\n", "\r\n\\par ", "<p></p>\r\n"}));
    default:
        return DroppedCharacters.find(c.unicode()) == std::u16string_view::npos
                   ? Escaped(c)
                   : Converted(TWordSysChar::scUnknown, c, {});
    }
}

QString TMSWordDocument::FieldResult(const QString& code, const QString& result) const {
    const QString name = code.trimmed();
    const auto known = std::ranges::find_if(
        FieldKinds, [&](const auto& kind) { return name.startsWith(QLatin1String(kind.first), Qt::CaseInsensitive); });
    const TWordSysChar kind = known == std::end(FieldKinds) ? TWordSysChar::scUnknown : known->second;
    if (kind == TWordSysChar::scEmbed)
        return Converted(kind, "EMBED", Escaped("<embdeded:" + name.mid(qstrlen(known->first)) + u'>'));
    return Converted(kind, name, result);
}
