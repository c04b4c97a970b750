#pragma once

#include "base/Bytes.h"
#include "readers/documents/WideStrings.h"

#include <functional>
#include <set>

enum class TMSTextFormating { tfPlainText, tfRTF, tfHTML };
enum class TWordParseItem { wpiText, wpiVBA, wpiPictures, wpiSummaryInformation, wpiHiddenText };

/// The kind of special character or field that is being converted.
enum class TWordSysChar {
    scUnknown,
    scRowEnd,
    scColumnEnd,
    scParagraphEnd,
    scFieldBegin,
    scFieldMiddle,
    scFieldEnd,
    scTime,
    scDateTimePicture,
    scHyperlink,
    scTOC,
    scTOC_From_Range,
    scPage,
    scNumPages,
    scEmbed,
    scEditTime,
    scSpeicherdat,
    scDateIName,
    scTextField,
    scFieldAttributes,
    scIncludePicture,
    scEndOfPage
};

/// One thing, as each form of output spells it.
struct TMarkup {
    const char* PlainText;
    const char* RTF;
    const char* HTML;
};

/// The base of the readers that take the text out of a document, as plain text or as simple RTF or HTML.
/// They throw EError.
class TMSWBaseDocument {
public:
    static constexpr char About[] = "1.46";

    virtual ~TMSWBaseDocument() = default;

    /// Loads FileName, between the two Execute events.
    void Execute();

    void LoadFromFile(const QString& fileName);
    void LoadFromStream(TBytes stream);

    /// Loads a document that is embedded in another.
    void LoadFromOLEStream(TBytes stream);

    virtual bool IsPasswordProtected() const { return false; }

    const TWideStrings& Text() const { return FText; }

    QString FileName;
    TMSTextFormating TextFormating = TMSTextFormating::tfPlainText;
    int MaxTextLength = 0; ///< 0 for no limit. With one, a reader stops after its first entry.
    std::set<TWordParseItem> ParseItems = {TWordParseItem::wpiText, TWordParseItem::wpiSummaryInformation};
    bool ConvertSysCharacters = true;

    std::function<void(TWordSysChar kind, const QString& value, QString& result)> OnConvertSysChar;
    std::function<void()> OnBeforeExecute;
    std::function<void()> OnAfterExecute;
    std::function<void(QString& header)> OnBeforeText;
    std::function<void(QString& footer)> OnAfterText;

protected:
    virtual void ClearDocument();
    virtual void ReadDocument(TBytes bytes) = 0;
    virtual void LoadEmbeddedStream(TBytes stream) { LoadFromStream(stream); }

    /// Throws when a file is plainly of another kind.
    virtual void CheckFile(TBytes, const QString&) const {}

    void AddText(const QString& text, TWideStrings& list);
    bool Parses(TWordParseItem item) const { return ParseItems.contains(item); }

    QString BuildTextHeader() const;
    QString BuildTextFooter() const;

    // In the form of the output.
    QString Markup(const TMarkup& markup) const;
    QString Escaped(const QString& text) const;

    /// `result`, as OnConvertSysChar leaves it.
    QString Converted(TWordSysChar kind, const QString& value, QString result) const;

    TWideStrings FText;
    bool IsCancelExtract = false;
};

/// The size attribute of HTML's font element.
QString GetHTMLFontSize(int points);

[[noreturn]] void ThrowPasswordProtected();
