#include "spreadsheet/model/styles/StyleDumps.h"

namespace {

QString IndentText(int level) {
    return QString(2 * level, u' ');
}

QString Line(int indent, const char* name, const QString& value = {}) {
    return IndentText(indent) + (name + QStringLiteral(": ") + value).trimmed() + u'\n';
}

QString Line(int indent, const char* name, double value) {
    return Line(indent, name, QString::number(value));
}

QString ColorText(const TXc12Color& color) {
    if (color.IsAutomatic())
        return "automatic";
    const QString text = color.ColorType == exctRgb     ? QString::asprintf("#%.6X", color.Value)
                         : color.ColorType == exctTheme ? QString::asprintf("theme %u", color.Value)
                                                        : QString::asprintf("index %u", color.Value);
    return color.Tint == 0 ? text : text + QString::asprintf(" tint %g", color.Tint);
}

} // namespace

QString AsString(const TXc12Font& font, int indent) {
    return Line(indent, "Name", font.Name) + Line(indent, "Size", font.Size) +
           Line(indent, "Color", ColorText(font.Color)) + Line(indent, "Style", font.Style.Bits()) +
           Line(indent, "Underline", int(font.Underline)) + Line(indent, "SubSuperscript", int(font.SubSuperscript)) +
           Line(indent, "Charset", font.Charset) + Line(indent, "Family", font.Family) +
           Line(indent, "Scheme", int(font.Scheme));
}

QString AsString(const TXc12Fill& fill, int indent) {
    if (!fill.GradientFill)
        return Line(indent, "Pattern", int(fill.PatternType)) + Line(indent, "FgColor", ColorText(fill.FgColor)) +
               Line(indent, "BgColor", ColorText(fill.BgColor));
    QString text = Line(indent, "GradientType", int(fill.GradientFill->GradientType)) +
                   Line(indent, "Degree", fill.GradientFill->Degree);
    for (const TXc12GradientStop& stop : fill.GradientFill->Stops)
        text += Line(indent, "Stop", QString::number(stop.Position) + ", " + ColorText(stop.Color));
    return text;
}

QString AsString(const TXc12Border& border, int indent) {
    const std::pair<const char*, TXc12BorderPr> sides[] = {
        {"Left", border.Left},         {"Top", border.Top},           {"Right", border.Right},
        {"Bottom", border.Bottom},     {"Diagonal", border.Diagonal}, {"Horizontal", border.Horizontal},
        {"Vertical", border.Vertical},
    };
    QString text = Line(indent, "Options", border.Options.Bits());
    for (const auto& [name, side] : sides)
        if (side.Style != cbsNone)
            text += Line(indent, name, QString::number(int(side.Style)) + ", " + ColorText(side.Color));
    return text;
}

QString AsString(const TXc12CellAlignment& alignment, int indent) {
    return Line(indent, "Horizontal", int(alignment.HorizAlignment)) +
           Line(indent, "Vertical", int(alignment.VertAlignment)) + Line(indent, "Rotation", alignment.Rotation) +
           Line(indent, "Indent", alignment.Indent) + Line(indent, "Options", alignment.Options.Bits()) +
           Line(indent, "ReadingOrder", int(alignment.ReadingOrder));
}

QString AsString(const TXc12CellFormat& format, int indent) {
    const auto part = [&](const char* name, const auto& record) {
        return Line(indent, name) + AsString(record, indent + 1);
    };
    return Line(indent, "NumberFormat", format.NumberFormat) + part("Font", format.Font) + part("Fill", format.Fill) +
           part("Border", format.Border) + part("Alignment", format.Alignment) +
           Line(indent, "Protection", format.Protection.Bits());
}
