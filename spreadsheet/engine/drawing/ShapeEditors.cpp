#include "spreadsheet/engine/drawing/ShapeEditors.h"

#include "spreadsheet/engine/drawing/Pictures.h"

namespace {

/// Their positions and tints.
constexpr std::pair<double, int> DefaultStops[] = {{0, 66000}, {0.5, 44500}, {1, 23500}};
constexpr int DefaultStopSaturation = 160000;

/// How their names begin.
constexpr QStringView OpenShapes[] = {u"line", u"straightConnector", u"bentConnector", u"curvedConnector"};

/// What is there already stays as it is.
template <typename T> void SetPresent(std::optional<T>& part, bool present) {
    if (!present)
        part.reset();
    else if (!part)
        part.emplace();
}

} // namespace

void TXLSDrwFillChoice::SetFillType(TXLSDrwFillType type) const {
    if (type != FillType())
        FFill = {type};
}

TXLSDrwColorEditor TXLSDrwFillChoice::AsSolid() const {
    Require(xdftSolid, "Solid");
    return {FFill.Color, FManager.StyleSheet.Palette};
}

TXLSDrwFillPicture& TXLSDrwFillChoice::AsPicture() const {
    Require(xdftPicture, "Pictuer");
    return FFill.Picture;
}

TXLSDrwFillGradient& TXLSDrwFillChoice::AsGradient() const {
    Require(xdftGradient, "Gradient");
    if (auto& stops = FFill.Gradient.Stops; stops.size() < 2) {
        stops.clear();
        for (const auto& [position, tint] : DefaultStops)
            stops.push_back({position, MakeSchemeColor(Dml::TST_SchemeColorVal::stscvAccent1,
                                                       {{u"tint", tint}, {u"satMod", DefaultStopSaturation}},
                                                       FManager.StyleSheet.Palette)});
    }
    return FFill.Gradient;
}

bool TXLSDrwFillChoice::LoadPicture(const QString& name) const {
    TXLSDrwFillPicture& picture = AsPicture();
    const int known = FManager.Images.FindByFileId(name);
    const int index = known >= 0 ? known : LoadPictureFromFile(FManager, name);
    if (index >= 0)
        picture.Image = index;
    return index >= 0;
}

void TXLSDrwFillChoice::Require(TXLSDrwFillType type, const char* typeName) const {
    if (FillType() != type)
        throw EError(QStringLiteral("Fill is not %1 Fill").arg(typeName));
}

void TXLSDrwShapeProperies::SetHasLine(bool has) const {
    SetPresent(FShape.Line, has);
}

bool TXLSDrwShapeProperies::CanHaveArrows() const {
    const auto isOfKind = [&](QStringView start) { return FShape.ShapeType.startsWith(start); };
    return FShape.Line && std::ranges::any_of(OpenShapes, isOfKind);
}

void TXLSDrwShapeProperies::SetHasArrow(std::optional<TXLSDrwLineEndStyle> TXLSDrwLineStyle::*end, bool has) const {
    if (!CanHaveArrows())
        throw EError("This line can not have arrows");
    SetPresent(*FShape.Line.*end, has);
}
