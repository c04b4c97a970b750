#pragma once

#include "richtext/model/Drawing.h"
#include "richtext/model/Model.h"
#include "richtext/rtf/RtfTokenizer.h"

#include <optional>

/// A shape of an RTF document (`\shp`, `\shpgrp`) while it is read: where it lies, how the text passes it, and the
/// text and pictures that it holds. A shape of a group gives its place in the group's own coordinates.
class TRtfShape {
public:
    explicit TRtfShape(const TRtfShape* group) : FGroup(group) {}

    /// False when the word is not one of a shape's.
    bool Apply(const TRtfToken& word);

    /// True for the properties (`\sp`) whose numbers place the shape, or say what kind it is and how it is drawn.
    static bool IsPlacing(std::string_view property);
    void ApplyProperty(std::string_view property, const QString& value);
    void ApplyNumber(std::string_view property, int value);

    /// Puts what the shape holds in boxes at its place, after the blocks of its anchor; what no box can hold flows
    /// with the text as before. The page's text is `textWidth` wide from `leftMargin`.
    void Finish(TStory& boxes, TParagraph& anchor, int textWidth, int leftMargin);

    std::string Property; ///< The name of the property whose value comes next.
    TStory Text;
    std::vector<TStoryRun> Pictures;

private:
    QRect PageBounds() const;
    const TRtfShape& Outermost() const { return FGroup ? FGroup->Outermost() : *this; }
    TFloat SideOf(QRect bounds, int textWidth, int leftMargin) const;
    /// The shape drawn in a box of `size`, where it has a geometry that is drawn. That of a text box is a rectangle
    /// where it has no other.
    std::optional<TShapeDrawing> Drawing(QSize size, bool isTextBox = false) const;

    /// [MS-ODRAW]: a group's coordinates run from 0 to 20000 unless it says otherwise.
    static constexpr int GroupExtent = 20000;
    /// How `\shpwr` says that the text passes the shape.
    enum TWrap { AboveAndBelow = 1, Around = 2, NoWrap = 3 };

    const TRtfShape* FGroup;
    int FEdges[4] = {}; ///< Left, top, right and bottom.
    int FSpace[4] = {0, 0, GroupExtent, GroupExtent};
    TBoxPlace::TFrom FAcross = TBoxPlace::TFrom::Margin;
    TBoxPlace::TFrom FDown = TBoxPlace::TFrom::Anchor;
    bool FHasAcross = false; ///< A word gave it, which a property does not change.
    bool FHasDown = false;
    Qt::Alignment FAlignment;
    int FWrap = Around;
    bool FIsBehind = false;
    int FZOrder = 0;
    TTextFlow FFlow = TTextFlow::Across;
    TBoxInsets FInsets; ///< Of a text box's text.
    // [MS-ODRAW]: the shape's type, and its outline, 3/4 point wide and black unless it says.
    int FType = 0;
    bool FHasOutline = true;
    int FOutlineWidth = 9525; ///< In EMUs.
    std::optional<int> FOutlineColor;
    int FDashing = 0;
    /// The heads at the start and the end of a line: kind, width and length, none and of medium size unless it says.
    int FLineEnds[2][3] = {{0, 1, 1}, {0, 1, 1}};
    bool FHasFill = true;
    std::optional<int> FFillColor;
    /// A linear shading from the fill colour to the back colour: its angle in 65536ths of a degree, and its focus.
    int FFillType = 0;
    std::optional<int> FFillBackColor;
    int FFillAngle = 0;
    int FFillFocus = 0;
    double FRotation = 0; ///< Clockwise, in degrees.
    bool FFlipsAcross = false;
    bool FFlipsDown = false;
    /// [MS-ODRAW]: a path of its own, in coordinates from 0 to 21600 unless it says otherwise.
    int FGeometry[4] = {0, 0, 21600, 21600};
    QString FVertices;
    /// Of WordArt, as a watermark is: its text, which fills the shape, and how it is set.
    QString FArtText;
    QString FArtFont;
    bool FIsArtBold = false;
    bool FIsArtItalic = false;
    double FFillOpacity = 1;
    QString FSegments;
};
