#pragma once

#include "richtext/docx/Package.h"
#include "richtext/docx/Properties.h"
#include "richtext/docx/Shapes.h"
#include "richtext/model/Lists.h"

/// Elements that hold property elements, in the order in which they override each other.
using TStyleLayers = std::vector<const TDocXMLItem*>;

/// The styles, lists and theme of a Word package, which together say what a paragraph or a run looks like.
class TDocxStyles {
public:
    explicit TDocxStyles(const TPackagePart& document);

    /// A style after those that it is based on. An unknown id gives the default style of that type, if there is one.
    const TStyleLayers& Chain(std::string_view id, std::string_view type);

    /// Sets the paragraph's styles, and returns the one that its runs start from. `table` comes from its cell.
    TCharStyle Format(TParagraph& paragraph, const TDocXMLItem& properties, const TStyleLayers& table);
    TCharStyle RunStyle(TCharStyle style, const TDocXMLItem& properties);

    /// The colours of the document's theme, which shapes name.
    const TThemeColors& ThemeColors() const { return FThemeColors; }

    /// Whether a table's indent reaches its border, as from Word 2013 on, rather than the text of its first cell.
    bool IndentsToTableBorder() const { return FIndentsToTableBorder; }

private:
    struct TNumbering {
        std::shared_ptr<const TStoryList> List;
        std::array<const TDocXMLItem*, ListLevelCount> Levels = {};
    };

    const TNumbering& Numbering(int id);
    const TNumbering& AbstractNumbering(int id);
    void ReadLevel(const TDocXMLItem& element, TNumbering& numbering, TStoryList& list) const;
    void ApplyNumbering(int id, int level, TParaStyle& style);
    void ReadPictureBullets(const TPackagePart& document);

    TDocXMLEngine FStylesPart;
    TDocXMLEngine FNumberingPart;
    TThemeFonts FTheme;
    TThemeColors FThemeColors;
    bool FIndentsToTableBorder = false;
    std::map<std::string_view, const TDocXMLItem*> FStyles;
    std::map<std::string_view, const TDocXMLItem*> FDefaultStyles; ///< By type.
    std::map<const TDocXMLItem*, TStyleLayers> FChains;
    std::map<int, const TDocXMLItem*> FNumberElements;
    std::map<int, const TDocXMLItem*> FAbstractElements;
    std::map<int, TNumbering> FNumberings;
    std::map<int, TNumbering> FAbstractNumberings;
    std::map<int, std::shared_ptr<const TStoryPicture>> FPictureBullets; ///< By w:numPicBulletId.
};
