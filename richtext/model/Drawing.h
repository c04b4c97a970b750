#pragma once

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QSizeF>
#include <optional>
#include <string_view>
#include <vector>

class QPainter;

/// The head drawn at one end of an open line, sized in steps of the line's width.
struct TLineEnd {
    enum class TKind { None, Triangle, Stealth, Diamond, Oval, Open };
    enum class TSize { Small, Medium, Large };
    TKind Kind = TKind::None;
    TSize Width = TSize::Medium;
    TSize Length = TSize::Medium;

    bool operator==(const TLineEnd&) const = default;
};

/// A fill that runs from colour to colour over the bounds of a shape: along a line, or out from a focus as rings or
/// as rectangles.
struct TGradientFill {
    enum class TKind { Linear, Circle, Rectangle };
    TKind Kind = TKind::Linear;
    /// Each colour at its share of the way, from 0 to 1; none for a fill of one colour.
    std::vector<std::pair<double, QColor>> Stops;
    /// Of a linear one: the way it runs, in degrees clockwise from left to right.
    double Degrees = 0;
    /// Of a linear one: its way is taken in bounds made square, and stretched with them.
    bool IsScaled = false;
    /// Of the others: where the first colour lies, in shares of the bounds' width and height.
    QRectF Focus = {0.5, 0.5, 0, 0};
};

/// The brush of a linear gradient over `bounds`, its way clockwise from left to right: from the corner that its way
/// leaves to the one that it reaches, so that each corner takes an end colour.
QBrush LinearGradientBrush(const TGradientFill& gradient, const QRectF& bounds);

/// A linear gradient as the Office drawing formats give one (VML's `v:fill`, and the options of the binary formats'
/// shapes): its stops, its angle in degrees counterclockwise from the way up from the bottom, and its focus in percent.
/// A focus of 100 % runs it the other way, and one of 50 % from the colours at both its ends to the others in the
/// middle; Word turns each of these round for angles of 180 degrees and more.
TGradientFill OfficeLinearGradient(std::vector<std::pair<double, QColor>> stops, double angle, double focus);

/// How WordArt bends its text to fill its frame: the text warps of DrawingML, in the order of the binary drawing
/// formats' shape types of text from 136 (plain text) to 175 (can down). Plain stretches it.
enum class TTextWarp : uint8_t {
    Plain,
    Stop,
    Triangle,
    TriangleInverted,
    Chevron,
    ChevronInverted,
    RingInside,
    RingOutside,
    ArchUp,
    ArchDown,
    Circle,
    Button,
    ArchUpPour,
    ArchDownPour,
    CirclePour,
    ButtonPour,
    CurveUp,
    CurveDown,
    CascadeUp,
    CascadeDown,
    Wave1,
    Wave2,
    DoubleWave1,
    Wave4,
    Inflate,
    Deflate,
    InflateBottom,
    DeflateBottom,
    InflateTop,
    DeflateTop,
    DeflateInflate,
    DeflateInflateDeflate,
    FadeRight,
    FadeLeft,
    FadeUp,
    FadeDown,
    SlantUp,
    SlantDown,
    CanUp,
    CanDown
};

/// The binary drawing formats' shape type of the first text warp.
constexpr int PlainTextShapeType = 136;

/// DrawingML's name of a warp, such as "textArchUp".
const char* TextWarpName(TTextWarp warp);
/// The warp of that name; none for another.
std::optional<TTextWarp> TextWarpNamed(std::string_view name);
/// The warp of a shape type of the binary drawing formats; none for one that is no text.
std::optional<TTextWarp> TextWarpOfShapeType(int type);

/// One shape of a drawing: its outline, and how it is filled and stroked.
struct TDrawnShape {
    QPainterPath Path; ///< In twips from the drawing's top left corner.
    QColor Fill;       ///< Invalid for none. The first colour of a gradient.
    QColor Line;       ///< Invalid for none.
    double LineWidth = 0;
    Qt::PenStyle Dash = Qt::SolidLine;
    /// Where the path is open, the heads at its first and last points, turned along it.
    TLineEnd Start;
    TLineEnd End;
    /// Of a shape of text, as a watermark is: its text, stretched in `Font` to fill the shape's frame in `Fill`. The
    /// path is then that frame, its corners from the top left one clockwise, turned and mirrored as the shape is.
    QString Text;
    QString Font;
    bool Bold = false;
    bool Italic = false;
    /// Where it has stops, the fill runs through them.
    TGradientFill Gradient;
    TTextWarp Warp = TTextWarp::Plain; ///< A warped text is drawn as its letters' outlines, bent to the frame.
};

/// A shape of `text` that fills the frame of `size` twips at the origin.
TDrawnShape TextShape(const QString& text, const QString& font, QColor color, QSizeF size);

/// The frame of a shape of text as files keep it: unturned, its size and middle in twips, and how far it is turned
/// clockwise about that middle, in degrees from 0 to 360.
struct TTextArtFrame {
    QSizeF Size;
    QPointF Middle;
    double Degrees = 0;
};
TTextArtFrame TextArtFrame(const TDrawnShape& shape);
/// That frame, unturned, in a box of `box` twips that shows the drawing of `drawn` twips that holds the shape.
QRectF TextArtRect(const TDrawnShape& shape, QSizeF drawn, QSizeF box);

/// Makes a shape of text fill the middle of its frame, `bounds`, as far as it can while it keeps its text's own
/// proportions, as the binary formats' WordArt is drawn.
void FitTextFrame(TDrawnShape& shape, QSizeF bounds);

/// Shapes that a document draws without text in them, each over the ones before it, as a picture of `Size` twips.
struct TShapeDrawing {
    QSizeF Size;
    std::vector<TDrawnShape> Shapes;

    /// Whether a line of it has a head at either end, which may reach beyond the drawing.
    bool HasLineEnds() const;

    /// Stretches the drawing to `box`.
    void Paint(QPainter& painter, const QRectF& box) const;
};

/// Grows a drawing of a turned shape of text to the bounds of its turned frame, about the same middle, so that none of
/// it is cut off; gives how far its top left corner moved.
QPoint GrowToTextArt(TShapeDrawing& drawing);

/// The shape of text that a drawing is made of alone, as a watermark's is; null for any other.
const TDrawnShape* TextArtOf(const TShapeDrawing* drawing);

/// A head as the binary drawing formats number it: its kind (none, triangle, stealth, diamond, oval, open), and its
/// width and length (small, medium, large). One out of range is none, or medium.
TLineEnd BinaryLineEnd(int kind, int width, int length);

/// The outline of the head `end` of a line `lineWidth` twips wide whose last point is `tip`, reached going the way of
/// `direction`; and whether it is filled, or stroked as the line is. How far the line stops short of the tip so that
/// its square end stays under the head goes to `shortening`.
QPainterPath LineEndPath(const TLineEnd& end, QPointF tip, QPointF direction, double lineWidth, bool& isFilled,
                         double& shortening);

/// A drawing as large as the box of `size` twips that `shape`'s path fills, turned clockwise about its middle by
/// `degrees` and mirrored; a turned shape may reach beyond the box.
TShapeDrawing OneShapeDrawing(TDrawnShape shape, QSizeF size, double degrees = 0, bool flipsAcross = false,
                              bool flipsDown = false);
