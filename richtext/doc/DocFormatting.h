#pragma once

#include "richtext/doc/DocFile.h"
#include "richtext/doc/Sprms.h"
#include "richtext/model/Lists.h"
#include "richtext/model/StoryBuilder.h"

struct TDocCharacter {
    TCharStyle Style;
    bool IsSpecial = false; ///< The character stands for a picture, a symbol or a note's number.
    bool IsFormData = false;
    bool IsObject = false; ///< Its picture offset is then the number of the object's storage.
    bool IsDeleted = false;
    bool IsInserted = false;
    std::optional<uint32_t> DataOffset;
    QString SymbolFont;
    QChar Symbol;
};

struct TDocParagraph {
    TParaStyle Style;
    TCharStyle RunStyle; ///< What the paragraph's style gives its characters.
    int ListNumber = 0;
    int TableDepth = 0;
    bool EndsRow = false;
    bool EndsInnerCell = false;
    bool IsAlignmentPhysical = false; ///< Its alignment comes from Word 97's form, which says left for left.
    bool HasAutoSpaceBefore = false;  ///< Word's automatic space stands before it, whatever space it sets.
    bool HasAutoSpaceAfter = false;
    TRowDefinition Row;
};

/// The fonts, styles and lists of a binary Word document, which turn its modifiers into formatting.
class TDocFormatting {
public:
    explicit TDocFormatting(const TDocFile& file);

    /// `styleAndSprms` comes from the formatting pages, and `pieceSprms` from the piece of text. Its style keeps the
    /// indents and spaces given in characters and lines, which count from the size of its mark.
    TDocParagraph Paragraph(TBytes styleAndSprms, TBytes pieceSprms) const;
    TDocCharacter Character(const TCharStyle& base, TBytes sprms, TBytes pieceSprms) const;

    /// What the font table says of each font, by their names.
    const std::map<QString, TFontFacts>& FontFacts() const { return FFontFacts; }

private:
    struct TStyle {
        uint16_t Base = UINT16_MAX;
        TBytes ParagraphSprms;
        TBytes CharacterSprms;
    };

    struct TDocList {
        std::shared_ptr<TStoryList> List;
        std::array<TBytes, ListLevelCount> ParagraphSprms;
    };

    void ReadFonts();
    void ReadStyles();
    void ReadLists();
    void ReadLevel(TByteReader& in, TDocList& list, int index) const;
    void ReadOverride(TByteReader& in, TDocList& list) const;

    /// A style after those that it is based on.
    std::vector<const TStyle*> Chain(uint16_t style) const;
    void ApplyLayer(TBytes sprms, TDocParagraph& paragraph) const;
    void Apply(TBytes sprms, const TCharStyle& base, TDocCharacter& character) const;
    QString FontName(uint16_t number) const { return FFonts.value(number, TCharStyle().Font); }
    TFontFallback FontFallback(uint16_t number) const { return FFallbacks.value(number); }

    const TDocFile& FFile;
    QStringList FFonts;
    QList<TFontFallback> FFallbacks; ///< Of each of `FFonts`.
    std::map<QString, TFontFacts> FFontFacts;
    uint16_t FDefaultFont = 0;
    std::vector<TStyle> FStyles;
    std::vector<TDocList> FLists; ///< Paragraphs count them from 1.
};

/// Sets what the modifiers of a section say of the page. False when the section goes on on the same page.
/// `gridHalfPoints` is the size of the Normal style's text, from which a grid of characters counts.
bool ApplySectionSprms(TBytes sprms, TPageSetup& page, int gridHalfPoints = TCharStyle().HalfPoints);
