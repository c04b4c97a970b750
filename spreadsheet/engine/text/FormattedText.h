#pragma once

#include "spreadsheet/model/cells/SharedStrings.h"

class TXc12Manager;

/// A text with its font runs, as shared strings and comments keep it.
struct TXLSRichText {
    QString Text;
    TXc12FontRuns FontRuns;
};

/// A piece of text in one font of the style sheet.
struct TXLSFormattedTextItem {
    QString Text;
    int Font = 0;
    bool NewLine = false; ///< A line end followed it.

    bool operator==(const TXLSFormattedTextItem&) const = default;
};

/// A text cut into pieces of one font each, for painting and exporting.
class TXLSFormattedText : public std::vector<TXLSFormattedTextItem> {
public:
    TXLSFormattedText() = default;

    /// `firstFont` is for the text before the first run. With `splitAtCR` pieces also end at line ends, which are
    /// dropped. Runs that are out of order or beyond the text do no harm.
    TXLSFormattedText(QStringView text, int firstFont, std::span<const TXc12FontRun> runs = {}, bool splitAtCR = false);

    /// Escaped text, with a span of the class CSSSelector(font) around each piece whose font is not the first font.
    QString AsHTML(bool includeFirstFont = false) const;

    static QString CSSSelector(int font) { return QStringLiteral("Font%1").arg(int64_t(font) + 1); }

private:
    void AddLines(QStringView text, int font);

    int FFirstFont = 0;
};

/// Text with its line ends, made safe to stand in HTML, also inside a quoted attribute.
QString EscapeHTML(QStringView text);

/// Reads text marked up with <b>, <i>, <u> and their ends, <c:RRGGBB>, <c:auto>, <f:Name> and <s:12>; "<>" stands for
/// "<". The fonts join the style sheet, and a faulty tag goes to the error manager.
TXLSRichText FromSimpleTags(QStringView text, TXc12Manager& manager);
