#include "richtext/docx/Shapes.h"

#include "base/XmlTokenizer.h"
#include "platform/shapes/ShapeOutlines.h"
#include "richtext/docx/Properties.h"
#include "richtext/model/Model.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>

namespace {

constexpr double EmusPerTwip = EmuPerTwip;
/// DrawingML counts angles in 60000ths of a degree, and shares in 100000ths.
constexpr double AngleUnits = 60000;
constexpr double ShareUnits = 100000;
/// A coordinate beyond this is damage; it is held to it so that no path grows without bound.
constexpr double Farthest = 1e9;

double DoubleOf(std::string_view text, double fallback = 0) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && std::isfinite(value) ? std::clamp(value, -Farthest, Farthest) : fallback;
}

bool IsTrueValue(std::string_view value) {
    return value == "1" || value == "true" || value == "on";
}

bool IsFalse(std::string_view value) {
    return value == "0" || value == "false" || value == "off";
}

double AttributeOf(const TDocXMLItem& item, std::string_view name, double fallback = 0) {
    return DoubleOf(TextOf(item, name), fallback);
}

// ----- Colours

QColor Modified(QColor color, const TDocXMLItem& element) {
    for (const auto& modifier : element.Items) {
        const std::string_view name = modifier->LocalName();
        const double share = std::clamp(AttributeOf(*modifier, "val", ShareUnits) / ShareUnits, 0.0, 10.0);
        if (name == "lumMod" || name == "lumOff") {
            float hue = 0, saturation = 0, lightness = 0;
            color.getHslF(&hue, &saturation, &lightness);
            lightness = float(std::clamp(name == "lumMod" ? lightness * share : lightness + share, 0.0, 1.0));
            color = QColor::fromHslF(hue, saturation, lightness);
        } else if (name == "shade") {
            color = QColor::fromRgbF(float(color.redF() * share), float(color.greenF() * share),
                                     float(color.blueF() * share));
        } else if (name == "tint") {
            const auto tinted = [&](double channel) { return float(1 - (1 - channel) * std::min(share, 1.0)); };
            color = QColor::fromRgbF(tinted(color.redF()), tinted(color.greenF()), tinted(color.blueF()));
        }
    }
    return color;
}

QColor HexColor(std::string_view text) {
    const QColor color(u'#' + FromUtf8(text));
    return color.isValid() ? color : QColor();
}

/// The colour of an element that holds one colour element, such as a `a:solidFill`; invalid where it holds none.
QColor ColorIn(const TDocXMLItem& holder, const TThemeColors& theme) {
    for (const auto& item : holder.Items) {
        const std::string_view name = item->LocalName();
        QColor color;
        if (name == "srgbClr") {
            color = HexColor(TextOf(*item));
        } else if (name == "sysClr") {
            color = HexColor(TextOf(*item, "lastClr"));
            if (!color.isValid())
                color = TextOf(*item) == "window" ? Qt::white : Qt::black;
        } else if (name == "schemeClr") {
            const auto found = theme.find(TextOf(*item));
            color = found != theme.end() ? found->second : QColor(Qt::gray);
        } else if (name == "prstClr") {
            color = QColor(FromUtf8(TextOf(*item)).toLower());
        } else if (name == "scrgbClr") {
            color = QColor::fromRgbF(float(AttributeOf(*item, "r") / ShareUnits),
                                     float(AttributeOf(*item, "g") / ShareUnits),
                                     float(AttributeOf(*item, "b") / ShareUnits));
        } else {
            continue;
        }
        return color.isValid() ? Modified(color, *item) : color;
    }
    return {};
}

/// A fill as one colour: a gradient gives its first; a picture or a pattern, which are not drawn, a grey or their
/// foreground. Invalid for none, and `unset` where the properties say nothing.
QColor FillIn(const TDocXMLItem& properties, const TThemeColors& theme, bool& unset) {
    unset = false;
    if (const TDocXMLItem& solid = properties["solidFill"])
        return ColorIn(solid, theme);
    if (const TDocXMLItem& gradient = properties["gradFill"]) {
        const TDocXMLItem* first = nullptr;
        for (const auto& stop : gradient["gsLst"].Items)
            if (stop->LocalName() == "gs" && (!first || AttributeOf(*stop, "pos") < AttributeOf(*first, "pos")))
                first = stop.get();
        return first ? ColorIn(*first, theme) : QColor();
    }
    if (const TDocXMLItem& pattern = properties["pattFill"])
        return ColorIn(pattern["fgClr"], theme);
    if (properties["blipFill"])
        return QColor(Qt::lightGray);
    unset = !properties["noFill"] && !properties["grpFill"];
    return {};
}

/// A DrawingML `a:gradFill`: its stops in order, and its way along a line (`a:lin`, the angle in 60000ths of a degree)
/// or out from the focus that `a:path` sets inside the bounds. No stops where it has fewer than two.
TGradientFill GradientIn(const TDocXMLItem& gradient, const TThemeColors& theme) {
    constexpr double AngleUnits = 60000;
    TGradientFill fill;
    for (const auto& stop : gradient["gsLst"].Items)
        if (stop->LocalName() == "gs")
            if (const QColor color = ColorIn(*stop, theme); color.isValid())
                fill.Stops.emplace_back(std::clamp(AttributeOf(*stop, "pos") / ShareUnits, 0.0, 1.0), color);
    std::ranges::stable_sort(fill.Stops, {}, &std::pair<double, QColor>::first);
    if (fill.Stops.size() < 2) {
        fill.Stops.clear();
        return fill;
    }
    if (const TDocXMLItem& path = gradient["path"]) {
        fill.Kind = TextOf(path, "path") == "circle" ? TGradientFill::TKind::Circle : TGradientFill::TKind::Rectangle;
        const TDocXMLItem& to = path["fillToRect"];
        const auto share = [&](std::string_view side) {
            return std::clamp(AttributeOf(to, side) / ShareUnits, 0.0, 1.0);
        };
        const double left = share("l"), top = share("t");
        fill.Focus = QRectF(left, top, std::max(1 - left - share("r"), 0.0), std::max(1 - top - share("b"), 0.0));
    } else {
        const TDocXMLItem& line = gradient["lin"];
        fill.Degrees = std::fmod(AttributeOf(line, "ang") / AngleUnits, 360.0);
        fill.IsScaled = TextOf(line, "scaled") == "1" || TextOf(line, "scaled") == "true";
    }
    return fill;
}

Qt::PenStyle DashOf(std::string_view dash) {
    constexpr std::pair<std::string_view, Qt::PenStyle> Dashes[] = {{"dot", Qt::DotLine},
                                                                    {"sysDot", Qt::DotLine},
                                                                    {"dash", Qt::DashLine},
                                                                    {"sysDash", Qt::DashLine},
                                                                    {"lgDash", Qt::DashLine},
                                                                    {"dashDot", Qt::DashDotLine},
                                                                    {"sysDashDot", Qt::DashDotLine},
                                                                    {"lgDashDot", Qt::DashDotLine},
                                                                    {"lgDashDotDot", Qt::DashDotDotLine},
                                                                    {"sysDashDotDot", Qt::DashDotDotLine},
                                                                    // VML's names.
                                                                    {"shortdot", Qt::DotLine},
                                                                    {"shortdash", Qt::DashLine},
                                                                    {"longdash", Qt::DashLine},
                                                                    {"shortdashdot", Qt::DashDotLine},
                                                                    {"longdashdot", Qt::DashDotLine},
                                                                    {"shortdashdotdot", Qt::DashDotDotLine},
                                                                    {"longdashdotdot", Qt::DashDotDotLine}};
    for (const auto& [name, style] : Dashes)
        if (name == dash)
            return style;
    return Qt::SolidLine;
}

/// The head of a DrawingML line end, `a:headEnd` or `a:tailEnd`.
TLineEnd DrawingMLLineEnd(const TDocXMLItem& end) {
    using enum TLineEnd::TKind;
    constexpr std::pair<std::string_view, TLineEnd::TKind> Kinds[] = {
        {"triangle", Triangle}, {"stealth", Stealth}, {"diamond", Diamond}, {"oval", Oval}, {"arrow", Open}};
    const auto size = [&](std::string_view name) {
        const std::string_view value = TextOf(end, name);
        return value == "sm"   ? TLineEnd::TSize::Small
               : value == "lg" ? TLineEnd::TSize::Large
                               : TLineEnd::TSize::Medium;
    };
    TLineEnd result;
    for (const auto& [name, kind] : Kinds)
        if (name == TextOf(end, "type"))
            result.Kind = kind;
    result.Width = size("w");
    result.Length = size("len");
    return result;
}

/// Sets the fill and outline of a DrawingML shape from its `spPr`, or else from its style's references.
void ApplyLook(const TDocXMLItem& properties, const TDocXMLItem& style, const TThemeColors& theme, TDrawnShape& shape) {
    constexpr double DefaultLineWidth = 9525;
    bool unset = false;
    shape.Fill = FillIn(properties, theme, unset);
    if (const TDocXMLItem& gradient = properties["gradFill"])
        shape.Gradient = GradientIn(gradient, theme);
    if (unset && AttributeOf(style["fillRef"], "idx") > 0)
        shape.Fill = ColorIn(style["fillRef"], theme);
    const TDocXMLItem& line = properties["ln"];
    shape.Line = FillIn(line, theme, unset);
    if (unset && AttributeOf(style["lnRef"], "idx") > 0)
        shape.Line = ColorIn(style["lnRef"], theme);
    shape.LineWidth =
        std::clamp(AttributeOf(line, "w", DefaultLineWidth), 0.0, double(MaxLength) * EmusPerTwip) / EmusPerTwip;
    shape.Dash = DashOf(TextOf(line["prstDash"]));
    shape.Start = DrawingMLLineEnd(line["headEnd"]);
    shape.End = DrawingMLLineEnd(line["tailEnd"]);
}

// ----- Geometry

struct TPiece {
    QPainterPath Path;
    bool IsFilled = true;
    bool IsStroked = true;
};

/// The paths of a custom geometry in a box of `size`, each in the units of its own `w` and `h` where it gives them.
/// A point may name a guide; those of the shape's lists that are plain values are known, others count as 0.
std::vector<TPiece> CustomPaths(const TDocXMLItem& geometry, QSizeF size) {
    std::map<std::string_view, double> guides;
    for (const TDocXMLItem* list : {&geometry["avLst"], &geometry["gdLst"]})
        for (const auto& guide : list->Items)
            if (const std::string_view formula = TextOf(*guide, "fmla"); formula.starts_with("val "))
                guides[TextOf(*guide, "name")] = DoubleOf(formula.substr(4));
    const auto value = [&](const TDocXMLItem& item, std::string_view name) {
        const std::string_view text = TextOf(item, name);
        const auto guide = guides.find(text);
        return guide != guides.end() ? guide->second : DoubleOf(text);
    };
    std::vector<TPiece> pieces;
    for (const auto& path : geometry["pathLst"].Items) {
        if (path->LocalName() != "path")
            continue;
        const double width = AttributeOf(*path, "w"), height = AttributeOf(*path, "h");
        // Paths count in whole units; a smaller one is damage.
        const double across = width >= 1 ? size.width() / width : 1, down = height >= 1 ? size.height() / height : 1;
        const auto point = [&](const TDocXMLItem& pt) {
            return QPointF(value(pt, "x") * across, value(pt, "y") * down);
        };
        TPiece piece;
        piece.IsFilled = TextOf(*path, "fill") != "none";
        piece.IsStroked = !IsFalse(TextOf(*path, "stroke"));
        QPainterPath& drawn = piece.Path;
        for (const auto& step : path->Items) {
            const std::string_view name = step->LocalName();
            std::vector<QPointF> points;
            for (const auto& pt : step->Items)
                if (pt->LocalName() == "pt")
                    points.push_back(point(*pt));
            if (name == "moveTo" && points.size() >= 1) {
                drawn.moveTo(points[0]);
            } else if (name == "lnTo" && points.size() >= 1) {
                drawn.lineTo(points[0]);
            } else if (name == "cubicBezTo" && points.size() >= 3) {
                drawn.cubicTo(points[0], points[1], points[2]);
            } else if (name == "quadBezTo" && points.size() >= 2) {
                drawn.quadTo(points[0], points[1]);
            } else if (name == "arcTo") {
                // The arc starts where the path stands, at `stAng` of an ellipse of radii `wR` and `hR`, and turns
                // clockwise by `swAng`; Qt counts its angles the other way.
                const double radiusX = value(*step, "wR") * across, radiusY = value(*step, "hR") * down;
                const double start = value(*step, "stAng") / AngleUnits, sweep = value(*step, "swAng") / AngleUnits;
                const double radians = qDegreesToRadians(start);
                const QPointF centre =
                    drawn.currentPosition() - QPointF(radiusX * std::cos(radians), radiusY * std::sin(radians));
                drawn.arcTo(QRectF(centre - QPointF(radiusX, radiusY), QSizeF(2 * radiusX, 2 * radiusY)), -start,
                            -sweep);
            } else if (name == "close") {
                drawn.closeSubpath();
            }
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

std::vector<TPiece> GeometryOf(const TDocXMLItem& properties, QSizeF size) {
    if (const TDocXMLItem& custom = properties["custGeom"])
        return CustomPaths(custom, size);
    const QString preset = FromUtf8(TextOf(properties["prstGeom"], "prst"));
    TPiece piece;
    piece.Path = ShapeOutline(preset.isEmpty() ? QStringLiteral("rect") : preset, QRectF(QPointF(), size));
    piece.IsFilled = !IsLineShape(preset);
    return {piece};
}

/// From a box at the origin to its place in the parent: turned clockwise about its middle and mirrored.
QTransform Placed(const QRectF& frame, double degrees, bool flipsAcross, bool flipsDown) {
    QTransform transform;
    transform.translate(frame.center().x(), frame.center().y());
    transform.rotate(degrees);
    transform.scale(flipsAcross ? -1 : 1, flipsDown ? -1 : 1);
    transform.translate(-frame.width() / 2, -frame.height() / 2);
    return transform;
}

void AddPieces(std::vector<TPiece> pieces, const QTransform& transform, const TDrawnShape& look,
               TShapeDrawing& drawing) {
    for (TPiece& piece : pieces) {
        TDrawnShape shape = look;
        shape.Path = transform.map(piece.Path);
        if (!piece.IsFilled)
            shape.Fill = QColor();
        if (!piece.IsStroked)
            shape.Line = QColor();
        if (!shape.Path.isEmpty() && (shape.Fill.isValid() || shape.Line.isValid()))
            drawing.Shapes.push_back(std::move(shape));
    }
}

// ----- VML

/// A setting of a VML style attribute, "name:value;...".
QString StyleSetting(const TDocXMLItem& shape, QStringView name) {
    for (const QString& setting : FromUtf8(TextOf(shape, "style")).split(u';')) {
        const qsizetype colon = setting.indexOf(u':');
        if (colon > 0 && QStringView(setting).left(colon).trimmed() == name)
            return setting.mid(colon + 1).trimmed();
    }
    return {};
}

/// A VML length in twips; a bare number counts `unit` twips.
double VmlTwips(const QString& text, double unit) {
    static const QRegularExpression rule(QStringLiteral("^(-?[\\d.]+)\\s*([a-z%]*)$"));
    const QRegularExpressionMatch match = rule.match(text.trimmed());
    if (!match.hasMatch())
        return 0;
    constexpr std::pair<std::string_view, double> Units[] = {
        {"pt", 20}, {"in", 1440}, {"cm", 566.93}, {"mm", 56.693}, {"pc", 240}, {"px", 15}, {"emu", 1 / EmusPerTwip}};
    const double number = std::clamp(match.captured(1).toDouble(), -Farthest, Farthest);
    const std::string unitName = match.captured(2).toStdString();
    double twips = unitName.empty() ? unit : 0;
    for (const auto& [name, size] : Units)
        if (name == unitName)
            twips = size;
    return std::clamp(number * twips, -Farthest, Farthest);
}

/// A pair of VML numbers, "x,y"; a missing one is `fallback`.
QPointF VmlPair(std::string_view text, QPointF fallback) {
    const QStringList parts = FromUtf8(text).split(u',');
    const auto part = [&](int index, double other) {
        bool isNumber = false;
        const double number = parts.value(index).trimmed().toDouble(&isNumber);
        return isNumber && std::isfinite(number) ? std::clamp(number, -Farthest, Farthest) : other;
    };
    return {part(0, fallback.x()), part(1, fallback.y())};
}

QColor VmlColor(std::string_view text, QColor fallback) {
    const QString name = FromUtf8(text).section(u' ', 0, 0).trimmed();
    if (name.isEmpty())
        return fallback;
    const QColor color(name);
    return color.isValid() ? color : fallback;
}

bool IsVmlOff(std::string_view value) {
    return value == "f" || value == "false" || value == "0";
}

/// The head at one end of a VML stroke: `side` is "start" or "end".
TLineEnd VmlLineEnd(const TDocXMLItem& stroke, std::string_view side) {
    using enum TLineEnd::TKind;
    using enum TLineEnd::TSize;
    constexpr std::pair<std::string_view, TLineEnd::TKind> Kinds[] = {
        {"block", Triangle}, {"classic", Stealth}, {"diamond", Diamond}, {"oval", Oval}, {"open", Open}};
    const std::string prefix = std::string(side) + "arrow";
    TLineEnd end;
    for (const auto& [name, kind] : Kinds)
        if (name == TextOf(stroke, prefix))
            end.Kind = kind;
    const std::string_view width = TextOf(stroke, prefix + "width"), length = TextOf(stroke, prefix + "length");
    end.Width = width == "narrow" ? Small : width == "wide" ? Large : Medium;
    end.Length = length == "short" ? Small : length == "long" ? Large : Medium;
    return end;
}

/// The gradient of a VML `v:fill` of type "gradient", from `first` to its `color2` or through the stops that its
/// `colors` lists ("0 red;.5 white;1 blue", shares also in 65536ths, as "32768f"), at its angle and focus.
TGradientFill VmlGradient(const TDocXMLItem& fill, QColor first) {
    if (TextOf(fill, "type") != "gradient" || !first.isValid())
        return {};
    std::vector<std::pair<double, QColor>> stops;
    for (const QString& stop : FromUtf8(TextOf(fill, "colors")).split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = stop.trimmed();
        const double share = VmlFixed(trimmed.section(u' ', 0, 0).toStdString(), -1);
        const QColor color = VmlColor(trimmed.section(u' ', 1, 1).toStdString(), QColor());
        if (share >= 0 && std::isfinite(share) && color.isValid())
            stops.emplace_back(std::min(share, 1.0), color);
    }
    if (stops.size() < 2)
        stops = {{0, first}, {1, VmlColor(TextOf(fill, "color2"), Qt::white)}};
    return OfficeLinearGradient(std::move(stops), DoubleOf(TextOf(fill, "angle"), 0),
                                DoubleOf(FromUtf8(TextOf(fill, "focus")).remove(u'%').toStdString(), 0));
}

/// The fill and outline of a VML shape, from its attributes and its `v:fill` and `v:stroke`.
TDrawnShape VmlLook(const TDocXMLItem& shape) {
    constexpr double DefaultLineWidth = 15;
    const TDocXMLItem& fill = shape["fill"];
    const TDocXMLItem& stroke = shape["stroke"];
    TDrawnShape look;
    if (!IsVmlOff(TextOf(shape, "filled")) && !IsVmlOff(TextOf(fill, "on")))
        look.Fill = VmlColor(TextOf(fill, "color"), VmlColor(TextOf(shape, "fillcolor"), Qt::white));
    if (!IsVmlOff(TextOf(shape, "stroked")) && !IsVmlOff(TextOf(stroke, "on")))
        look.Line = VmlColor(TextOf(stroke, "color"), VmlColor(TextOf(shape, "strokecolor"), Qt::black));
    const std::string_view weight =
        stroke.Attribute("weight") ? TextOf(stroke, "weight") : TextOf(shape, "strokeweight");
    look.LineWidth = std::clamp(weight.empty() ? DefaultLineWidth : VmlTwips(FromUtf8(weight), TwipsPerPoint), 0.0,
                                double(MaxLength));
    if (look.Fill.isValid() && fill.Attribute("opacity"))
        look.Fill.setAlphaF(float(std::clamp(VmlFixed(TextOf(fill, "opacity"), 1), 0.0, 1.0)));
    look.Gradient = VmlGradient(fill, look.Fill);
    look.Dash = DashOf(TextOf(stroke, "dashstyle"));
    look.Start = VmlLineEnd(stroke, "start");
    look.End = VmlLineEnd(stroke, "end");
    return look;
}

/// A VML path, in the shape's own coordinates. "nf" and "ns" leave the rest of a part up to "e" unfilled or unstroked.
std::vector<TPiece> VmlPath(std::string_view text) {
    // Commands of two letters, then those of one; they follow each other without a space.
    static const QRegularExpression tokens(QStringLiteral("nf|ns|ae|al|at|ar|wa|wr|qx|qy|qb|h[a-z]|[a-z]|-?[\\d.]+|,"));
    std::vector<TPiece> pieces(1);
    QString command;
    std::vector<double> numbers;
    QPointF at;
    const auto run = [&](bool isLast) {
        QPainterPath& path = pieces.back().Path;
        const auto number = [&](size_t index) { return index < numbers.size() ? numbers[index] : 0.0; };
        const auto pointAt = [&](size_t index, bool isRelative) {
            return QPointF(number(index), number(index + 1)) + (isRelative ? at : QPointF());
        };
        const bool isRelative = command == u"t" || command == u"r" || command == u"v";
        if (command == u"m" || command == u"t") {
            path.moveTo(at = pointAt(0, isRelative));
        } else if (command == u"l" || command == u"r") {
            for (size_t index = 0; index + 1 < std::max<size_t>(numbers.size(), 2); index += 2)
                path.lineTo(at = pointAt(index, isRelative));
        } else if (command == u"c" || command == u"v") {
            for (size_t index = 0; index + 5 < std::max<size_t>(numbers.size(), 6); index += 6) {
                const QPointF from = at;
                const auto relative = [&](size_t at) {
                    return QPointF(number(at), number(at + 1)) + (isRelative ? from : QPointF());
                };
                path.cubicTo(relative(index), relative(index + 2), at = relative(index + 4));
            }
        } else if (command == u"qb" && numbers.size() >= 4) {
            path.quadTo(pointAt(0, false), at = pointAt(2, false));
        } else if (command == u"ar" || command == u"at" || command == u"wa" || command == u"wr") {
            for (size_t index = 0; index + 7 < std::max<size_t>(numbers.size(), 8); index += 8) {
                const QRectF box = QRectF(pointAt(index, false), pointAt(index + 2, false)).normalized();
                if (box.isEmpty())
                    continue;
                const auto angle = [&](QPointF point) {
                    const QPointF off = point - box.center();
                    return qRadiansToDegrees(std::atan2(-off.y() / box.height(), off.x() / box.width()));
                };
                const double start = angle(pointAt(index + 4, false)), end = angle(pointAt(index + 6, false));
                const bool isClockwise = command.startsWith(u'w');
                double sweep = end - start;
                if (isClockwise && sweep > 0)
                    sweep -= 360;
                if (!isClockwise && sweep < 0)
                    sweep += 360;
                if (command == u"ar" || command == u"wr")
                    path.arcMoveTo(box, start);
                path.arcTo(box, start, sweep);
                at = path.currentPosition();
            }
        } else if (command == u"x") {
            path.closeSubpath();
        } else if (command == u"nf") {
            pieces.back().IsFilled = false;
        } else if (command == u"ns") {
            pieces.back().IsStroked = false;
        } else if (command == u"e" && !isLast) {
            pieces.emplace_back();
            pieces.back().Path.moveTo(at);
        }
        numbers.clear();
    };
    bool wasComma = false;
    for (auto match = tokens.globalMatch(FromUtf8(text)); match.hasNext();) {
        const QString token = match.next().captured();
        if (token.front().isLetter()) {
            run(false);
            command = token;
            wasComma = false;
        } else if (token == u",") {
            // Two commas together leave out a number, which is 0.
            if (wasComma)
                numbers.push_back(0);
            wasComma = true;
        } else {
            numbers.push_back(std::clamp(token.toDouble(), -Farthest, Farthest));
            wasComma = false;
        }
    }
    run(true);
    return pieces;
}

/// The preset geometry of a VML shape of a built-in type, which it names as "#_x0000_tN"; empty for others.
QString PresetOfType(const TDocXMLItem& shape) {
    const std::string_view type = TextOf(shape, "type");
    constexpr std::string_view Prefix = "#_x0000_t";
    return type.starts_with(Prefix) ? PresetOfShapeType(int(DoubleOf(type.substr(Prefix.size()), -1))) : QString();
}

/// The outline of a VML shape in its own box, in the units of its parent's coordinates, which bare numbers of its
/// points count in `unit`.
std::vector<TPiece> VmlGeometry(const TDocXMLItem& shape, const QRectF& box, double unit) {
    const std::string_view name = shape.LocalName();
    TPiece piece;
    if (name == "oval") {
        piece.Path.addEllipse(QRectF(QPointF(), box.size()));
    } else if (name == "roundrect") {
        const double share = std::clamp(VmlFixed(TextOf(shape, "arcsize"), 0.2), 0.0, 1.0);
        const double radius = share * std::min(box.width(), box.height()) / 2;
        piece.Path.addRoundedRect(QRectF(QPointF(), box.size()), radius, radius);
    } else if (name == "rect") {
        piece.Path.addRect(QRectF(QPointF(), box.size()));
    } else if (name == "polyline") {
        const QString points = FromUtf8(TextOf(shape, "points"));
        const QStringList numbers = points.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
        QPolygonF polygon;
        for (qsizetype index = 0; index + 1 < numbers.size(); index += 2)
            polygon << QPointF(VmlTwips(numbers[index], unit), VmlTwips(numbers[index + 1], unit));
        piece.Path.addPolygon(polygon);
        piece.IsFilled = polygon.size() > 2 && polygon.isClosed();
    } else if (name == "shape" && !shape.Attribute("path")) {
        const QString preset = PresetOfType(shape);
        piece.Path = ShapeOutline(preset.isEmpty() ? QStringLiteral("rect") : preset, QRectF(QPointF(), box.size()));
        piece.IsFilled = !IsLineShape(preset);
    } else if (name == "shape") {
        const QPointF extent = VmlPair(TextOf(shape, "coordsize"), {1000, 1000});
        const QPointF origin = VmlPair(TextOf(shape, "coordorigin"), {0, 0});
        if (std::abs(extent.x()) < 1 || std::abs(extent.y()) < 1)
            return {};
        QTransform scale;
        scale.scale(box.width() / extent.x(), box.height() / extent.y());
        scale.translate(-origin.x(), -origin.y());
        std::vector<TPiece> pieces = VmlPath(TextOf(shape, "path"));
        for (TPiece& part : pieces)
            part.Path = scale.map(part.Path);
        return pieces;
    }
    return {piece};
}

/// The frame of a VML shape or group: its place and size, in its parent's units where they are bare numbers.
QRectF VmlFrame(const TDocXMLItem& shape, double unit) {
    const auto length = [&](QStringView name, QStringView other) {
        const QString value = StyleSetting(shape, name);
        return VmlTwips(value.isEmpty() ? StyleSetting(shape, other) : value, unit);
    };
    return {length(u"left", u"margin-left"), length(u"top", u"margin-top"), length(u"width", u"width"),
            length(u"height", u"height")};
}

/// From a VML shape's own box at the origin to its place in the parent, turned and mirrored as its style says.
QTransform VmlPlaced(const TDocXMLItem& shape, const QRectF& frame) {
    const QString flip = StyleSetting(shape, u"flip");
    const double degrees = VmlFixed(StyleSetting(shape, u"rotation").toStdString(), 0);
    return Placed(frame, degrees, flip.contains(u'x'), flip.contains(u'y'));
}

bool IsVmlTextShape(const TDocXMLItem& shape) {
    const std::string_view name = shape.LocalName();
    return (name == "rect" || name == "roundrect" || name == "oval" || name == "shape") && shape["textbox"] &&
           !shape["imagedata"] && !shape["textpath"];
}

/// From a VML group's coordinates to those of its parent.
std::optional<QTransform> VmlGroupTransform(const TDocXMLItem& group, const QRectF& frame) {
    const QPointF extent = VmlPair(TextOf(group, "coordsize"), {1000, 1000});
    const QPointF origin = VmlPair(TextOf(group, "coordorigin"), {0, 0});
    if (std::abs(extent.x()) < 1 || std::abs(extent.y()) < 1)
        return std::nullopt;
    QTransform inner;
    inner.scale(frame.width() / extent.x(), frame.height() / extent.y());
    inner.translate(-origin.x(), -origin.y());
    return inner * VmlPlaced(group, frame);
}

void CollectTextMembers(const TDocXMLItem& group, const QTransform& toDrawing, std::vector<TVmlTextMember>& members) {
    for (const auto& child : group.Items) {
        if (child->LocalName() == "group") {
            if (const auto transform = VmlGroupTransform(*child, VmlFrame(*child, 1)))
                CollectTextMembers(*child, *transform * toDrawing, members);
        } else if (IsVmlTextShape(*child)) {
            members.push_back({child.get(), toDrawing.mapRect(VmlFrame(*child, 1))});
        }
    }
}

/// Adds a shape of a VML group, or a group within it, whose frame is in the group's units.
void AddVmlMember(const TDocXMLItem& shape, const QTransform& toDrawing, bool drawsTextShapes, TShapeDrawing& drawing) {
    const std::string_view name = shape.LocalName();
    if (name == "group") {
        const auto transform = VmlGroupTransform(shape, VmlFrame(shape, 1));
        if (!transform)
            return;
        for (const auto& child : shape.Items)
            AddVmlMember(*child, *transform * toDrawing, drawsTextShapes, drawing);
    } else if (name == "line") {
        TDrawnShape look = VmlLook(shape);
        look.Fill = QColor();
        QPainterPath path;
        path.moveTo(VmlPair(TextOf(shape, "from"), {}));
        path.lineTo(VmlPair(TextOf(shape, "to"), {}));
        AddPieces({{path}}, toDrawing, look, drawing);
    } else if (IsVmlDrawnShape(shape) || (drawsTextShapes && IsVmlTextShape(shape))) {
        // A shape of a group that holds text is drawn too; its text lies over it in a box of its own.
        const QRectF frame = VmlFrame(shape, 1);
        AddPieces(VmlGeometry(shape, frame, 1), VmlPlaced(shape, frame) * toDrawing, VmlLook(shape), drawing);
    }
}

} // namespace

TBoxInsets BodyInsets(const TDocXMLItem& bodyPr) {
    TBoxInsets insets;
    for (auto [name, inset] : {std::pair("lIns", &insets.Left), std::pair("tIns", &insets.Top),
                               std::pair("rIns", &insets.Right), std::pair("bIns", &insets.Bottom)})
        if (bodyPr.Attribute(name))
            *inset = int(std::clamp(AttributeOf(bodyPr, name) / EmuPerTwip, 0.0, double(MaxLength)));
    return insets;
}

TBoxInsets VmlInsets(const TDocXMLItem& textBox) {
    TBoxInsets insets;
    // A bare number counts pixels, as lengths in VML do.
    const QStringList lengths = FromUtf8(TextOf(textBox, "inset")).split(u',');
    int* const sides[] = {&insets.Left, &insets.Top, &insets.Right, &insets.Bottom};
    for (qsizetype side = 0; side < std::min<qsizetype>(lengths.size(), std::size(sides)); ++side)
        if (!lengths[side].trimmed().isEmpty())
            *sides[side] = int(std::clamp(VmlTwips(lengths[side], 15), 0.0, double(MaxLength)));
    return insets;
}

double VmlFixed(std::string_view text, double fallback) {
    if (text.ends_with('f'))
        return DoubleOf(text.substr(0, text.size() - 1), fallback * 65536) / 65536;
    return DoubleOf(text, fallback);
}

TThemeColors ThemeColorsOf(const TDocXMLItem& theme) {
    constexpr std::pair<const char*, const char*> Aliases[] = {
        {"tx1", "dk1"}, {"bg1", "lt1"}, {"tx2", "dk2"}, {"bg2", "lt2"}};
    TThemeColors colors;
    for (const auto& color : theme["themeElements"]["clrScheme"].Items)
        if (const QColor value = ColorIn(*color, {}); value.isValid())
            colors.emplace(std::string(color->LocalName()), value);
    for (const auto& [alias, name] : Aliases)
        if (const auto found = colors.find(name); found != colors.end())
            colors.emplace(alias, found->second);
    return colors;
}

QRectF ShapeFrameOf(const TDocXMLItem& xfrm) {
    return {AttributeOf(xfrm["off"], "x"), AttributeOf(xfrm["off"], "y"), AttributeOf(xfrm["ext"], "cx"),
            AttributeOf(xfrm["ext"], "cy")};
}

void AddDrawingMLShape(const TDocXMLItem& shape, const QTransform& toDrawing, const TThemeColors& theme,
                       TShapeDrawing& drawing, QSizeF fallbackSize) {
    const TDocXMLItem& properties = shape["spPr"];
    const TDocXMLItem& xfrm = properties["xfrm"];
    QRectF frame = ShapeFrameOf(xfrm);
    if (frame.isEmpty() && !xfrm["ext"])
        frame.setSize(fallbackSize);
    TDrawnShape look;
    ApplyLook(properties, shape["style"], theme, look);
    const QTransform placed = Placed(frame, AttributeOf(xfrm, "rot") / AngleUnits, IsTrueValue(TextOf(xfrm, "flipH")),
                                     IsTrueValue(TextOf(xfrm, "flipV")));
    AddPieces(GeometryOf(properties, frame.size()), placed * toDrawing, look, drawing);
}

QColor TextColorOf(const TDocXMLItem& shape, const TThemeColors& theme) {
    return ColorIn(shape["style"]["fontRef"], theme);
}

void AddCanvasBackground(const TDocXMLItem& canvas, QSizeF size, const TThemeColors& theme, TShapeDrawing& drawing) {
    TDrawnShape look;
    bool unset = false;
    look.Fill = FillIn(canvas["bg"], theme, unset);
    const TDocXMLItem& whole = canvas["whole"]["ln"];
    look.Line = FillIn(whole, theme, unset);
    look.LineWidth = AttributeOf(whole, "w", 9525) / EmusPerTwip;
    look.Dash = DashOf(TextOf(whole["prstDash"]));
    TPiece piece;
    piece.Path.addRect(QRectF(QPointF(), size));
    AddPieces({piece}, {}, look, drawing);
}

QTransform GroupTransform(const TDocXMLItem& groupProperties) {
    const TDocXMLItem& xfrm = groupProperties["xfrm"];
    const QRectF frame = ShapeFrameOf(xfrm);
    const QRectF children(AttributeOf(xfrm["chOff"], "x"), AttributeOf(xfrm["chOff"], "y"),
                          AttributeOf(xfrm["chExt"], "cx"), AttributeOf(xfrm["chExt"], "cy"));
    QTransform inner;
    if (children.width() >= 1 && children.height() >= 1)
        inner.scale(frame.width() / children.width(), frame.height() / children.height());
    inner.translate(-children.left(), -children.top());
    return inner * Placed(frame, AttributeOf(xfrm, "rot") / AngleUnits, IsTrueValue(TextOf(xfrm, "flipH")),
                          IsTrueValue(TextOf(xfrm, "flipV")));
}

bool IsVmlDrawnShape(const TDocXMLItem& shape) {
    const std::string_view name = shape.LocalName();
    // WordArt that floats, as a watermark does, is drawn; in the line its text flows with the rest.
    if (name == "shape" && IsVmlTextArt(shape) && !shape["textbox"] && !shape["imagedata"])
        return StyleSetting(shape, u"position") == u"absolute";
    if (name != "rect" && name != "roundrect" && name != "oval" && name != "polyline" &&
        !(name == "shape" &&
          (shape.Attribute("path") || (!PresetOfType(shape).isEmpty() && TextOf(shape, "type") != "#_x0000_t202"))))
        return false;
    return !shape["textbox"] && !shape["imagedata"] && !shape["textpath"];
}

bool IsVmlTextArt(const TDocXMLItem& shape) {
    const TDocXMLItem& path = shape["textpath"];
    return path && !FromUtf8(TextOf(path, "string")).trimmed().isEmpty() && !IsVmlOff(TextOf(path, "on"));
}

TVmlDrawing VmlDrawingOf(const TDocXMLItem& shape, int textWidth, bool drawsTextShapes) {
    TVmlDrawing result;
    QRectF frame = VmlFrame(shape, 15);
    if (TextOf(shape, "hr") == "t" && frame.width() <= 0)
        frame.setWidth(textWidth);
    result.Drawing.Size = frame.size();
    if (shape.LocalName() == "group") {
        const auto transform = VmlGroupTransform(shape, QRectF(QPointF(), frame.size()));
        if (!transform)
            return result;
        for (const auto& child : shape.Items)
            AddVmlMember(*child, *transform, drawsTextShapes, result.Drawing);
    } else {
        const QRectF box(QPointF(), frame.size());
        TDrawnShape look = VmlLook(shape);
        std::vector<TPiece> pieces = VmlGeometry(shape, box, 15);
        // The text of WordArt fills the shape, which is not drawn itself.
        if (const TDocXMLItem& text = shape["textpath"]; IsVmlTextArt(shape)) {
            const TDrawnShape art = TextShape(FromUtf8(TextOf(text, "string")),
                                              StyleSetting(text, u"font-family").remove(u'"').remove(u'\''),
                                              look.Fill.isValid() ? look.Fill : Qt::black, box.size());
            look = art;
            look.Bold = StyleSetting(text, u"font-weight") == u"bold";
            look.Italic = StyleSetting(text, u"font-style") == u"italic";
            // The shape type, which Word names in the identity of the shape's type, says how the text warps.
            const std::string_view type = TextOf(shape, "type");
            constexpr std::string_view Prefix = "#_x0000_t";
            const double number = type.starts_with(Prefix) ? DoubleOf(type.substr(Prefix.size()), -1)
                                                           : DoubleOf(TextOf(shape, "spt"), -1);
            look.Warp = TextWarpOfShapeType(int(number)).value_or(TTextWarp::Plain);
            pieces = {{art.Path}};
        }
        AddPieces(std::move(pieces), VmlPlaced(shape, box), look, result.Drawing);
    }
    // A turned shape takes the room of its turned frame, about the same middle.
    if (const QRectF turned =
            VmlPlaced(shape, QRectF(QPointF(), frame.size())).mapRect(QRectF(QPointF(), frame.size()));
        !frame.isEmpty() && turned.size() != frame.size()) {
        for (TDrawnShape& drawn : result.Drawing.Shapes)
            drawn.Path.translate(-turned.topLeft());
        result.Drawing.Size = turned.size();
        result.Shift = turned.topLeft();
    }
    // A polyline may give no size but its points.
    if (result.Drawing.Size.isEmpty()) {
        QRectF bounds;
        for (const TDrawnShape& drawn : result.Drawing.Shapes)
            bounds |= drawn.Path.boundingRect();
        result.Drawing.Size = QSizeF(bounds.right(), bounds.bottom()).expandedTo({1, 1});
    }
    return result;
}

std::vector<TVmlTextMember> VmlTextMembers(const TDocXMLItem& group) {
    std::vector<TVmlTextMember> members;
    const QRectF frame = VmlFrame(group, 15);
    if (const auto transform = VmlGroupTransform(group, QRectF(QPointF(), frame.size())))
        CollectTextMembers(group, *transform, members);
    return members;
}

bool HasLineEnds(const TDocXMLItem& shape) {
    constexpr TLineEnd None;
    if (const TDocXMLItem& line = shape["spPr"]["ln"])
        return DrawingMLLineEnd(line["headEnd"]) != None || DrawingMLLineEnd(line["tailEnd"]) != None;
    const TDocXMLItem& stroke = shape["stroke"];
    return VmlLineEnd(stroke, "start") != None || VmlLineEnd(stroke, "end") != None;
}

TShapeDrawing VmlLineDrawing(const TDocXMLItem& line, QPointF from, QPointF to, QSizeF size) {
    TDrawnShape look = VmlLook(line);
    look.Fill = QColor();
    QPainterPath path;
    path.moveTo(from);
    path.lineTo(to);
    TShapeDrawing drawing;
    drawing.Size = size;
    AddPieces({{path}}, {}, look, drawing);
    return drawing;
}

QColor DrawingMLColor(const TDocXMLItem& holder, const TThemeColors& theme) {
    return ColorIn(holder, theme);
}

QColor DrawingMLFill(const TDocXMLItem& properties, const TThemeColors& theme, bool& unset) {
    return FillIn(properties, theme, unset);
}
