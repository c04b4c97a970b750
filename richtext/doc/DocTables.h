#pragma once

#include <functional>

#include "base/ByteWriter.h"
#include "base/FontFamilies.h"
#include "readers/documents/SummaryInformation.h"
#include "readers/documents/word/WordBinary.h"
#include "richtext/model/Lists.h"

#include <map>

// The structures that surround the text of a binary Word document that is being written.

/// The modifiers of the text up to an offset in the main stream.
struct TSprmRun {
    uint32_t End = 0;
    QByteArray Sprms; ///< Those of a paragraph start with the number of its style.
};

/// Appends the formatting pages for runs that start at `start` to the main stream, and returns their index.
QByteArray WriteFormattingPages(TByteWriter& mainStream, uint32_t start, const std::vector<TSprmRun>& runs,
                                bool areParagraphs);

/// `normalLook` holds the modifiers of the characters of the Normal style.
QByteArray PlainStyleSheet(const QByteArray& normalLook = {});
/// Where `fallbacks` is given, it holds what stands in for each of `fonts`.
QByteArray FontTable(const std::vector<QString>& fonts, const std::vector<TFontFallback>& fallbacks = {});
/// The document's settings, with the counts of its pages, words, characters and paragraphs, whether the space
/// after a paragraph and the space before the next add up, whether a paragraph after a page break has no space
/// before it, whether justified lines that end in a line break are spread, whether spaces past the end of a line are
/// underlined, whether even pages have headers of their own, whether tracked changes show marked, and whether the
/// pages show the background shape.
QByteArray DocumentProperties(const TWordSummaryInformation& counts, bool addsParagraphSpaces,
                              bool dropsSpaceAfterBreak, bool spreadsBrokenLines, bool underlinesTrailingSpaces,
                              bool hasEvenPages, bool showsRevisions, int tabWidth, TNumberFormat endnoteNumbers,
                              bool showsBackground);

using TListTable = std::vector<std::shared_ptr<const TStoryList>>;

/// The heads of the lists, and their levels, which follow them without being counted as part of the table.
/// `fontNumber` gives the number of a font that a label names.
std::pair<QByteArray, QByteArray> ListDefinitions(const TListTable& lists,
                                                  const std::function<int(const QString&)>& fontNumber);
QByteArray ListInstances(const TListTable& lists);

/// The file information block of Word 97.
QByteArray WriteFib(const TFIB& fib, uint32_t streamSize);
