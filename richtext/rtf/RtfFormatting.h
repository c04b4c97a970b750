#pragma once

#include "richtext/model/StoryBuilder.h"
#include "richtext/rtf/RtfTables.h"

/// The formatting that an RTF group inherits, and that ends with it.
struct TRtfState {
    TCharStyle Char;
    TParaStyle Para;
    TFieldEffect Field;
    /// Of a field's result: the field as it stands where the result holds no text, and how much text had been read
    /// when the result began.
    std::shared_ptr<const TTextMark> EmptyField;
    size_t TextCountAtField = 0;
    int FontCodePage = 0;
    int TableDepth = 0;
    TTabKind NextTabKind = TTabKind::Left;
    TTabLeader NextTabLeader = TTabLeader::None;
    int SubstituteCount = 1;     ///< The characters after \u that stand in for it.
    bool ControlsWidows = false; ///< The document's paragraphs leave no single line alone unless they say otherwise.
    int BorderSide = -1;         ///< The side of the paragraph that the border words speak of; -1 for one not kept.
    bool AutoBefore = false;     ///< Word's automatic space stands above the paragraph, whatever \sb says.
    bool AutoAfter = false;      ///< And below it, whatever \sa says.

    void SetFont(int number, const TRtfTables& tables);
    bool ApplyBorder(const TRtfToken& word, const TRtfTables& tables);

    /// False when the word is not one that formats characters or paragraphs.
    bool Apply(const TRtfToken& word, const TRtfTables& tables);

    /// The formatting of the paragraph that ends here. Indents in characters count them in the size of its mark.
    TParaStyle Paragraph() const;
};

/// Applies a word that describes a border's line or its space to `border`; false when it is none of them.
bool ApplyBorderWord(const TRtfToken& word, const TRtfTables& tables, TStoryBorder& border);

/// Collects the definition of a table row from its control words.
class TRtfRow {
public:
    /// False when the word is not one of them.
    bool Apply(const TRtfToken& word, const TRtfTables& tables);

    const TRowDefinition& Definition() const { return FRow; }

private:
    bool ApplyBorder(const TRtfToken& word, const TRtfTables& tables);
    bool ApplyPlace(const TRtfToken& word);

    TRowDefinition FRow;
    TRowDefinition::TCellDefinition FCell;
    QColor FPatternColor;
    int FDensity = 0;
    TSide FSide = SideCount; ///< The side that the border words speak of.
    // Of the cell that is being defined, by side.
    int FPaddings[SideCount] = {};
    int FPaddingUnits[SideCount] = {};
    int FSpacing = 0;
    int FSpacingUnit = 0;
};

/// False when the word is not about the page.
bool ApplyRtfPageWord(const TRtfToken& word, TSectionSetup& page);
