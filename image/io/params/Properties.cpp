#include "image/io/params/Properties.h"

#include "image/io/params/PropertyTable.h"
#include "image/io/params/PropertyText.h"

namespace {

constexpr QStringView AbortingName = u"ABORTING";

/// The palette entry that a name such as COLORMAPITEM12 stands for.
std::optional<size_t> ColorMapIndex(const TIOParamsVals& params, const QString& name) {
    constexpr QStringView Prefix = u"COLORMAPITEM";
    const auto index = size_t(name.mid(Prefix.size()).toInt());
    return name.startsWith(Prefix) && index < params.ColorMap.size() ? std::optional(index) : std::nullopt;
}

} // namespace

QString GetProperty(const TIOParamsVals& params, const QString& name, const bool* aborting) {
    const QString key = StripControlChars(name).toUpper();
    if (key == AbortingName)
        return PropertyText(aborting && *aborting);
    if (const auto index = ColorMapIndex(params, key))
        return PropertyText(params.ColorMap[*index]);
    const TProperty property = PropertyTable().value(key);
    return property.Get ? property.Get(params) : QStringLiteral("INVALID PROPERTY");
}

void SetProperty(TIOParamsVals& params, const QString& name, const QString& value, bool* aborting) {
    const QString key = StripControlChars(name).toUpper();
    const QString text = StripControlChars(value);
    if (key == AbortingName && aborting)
        ReadPropertyText(text, *aborting);
    else if (const auto index = ColorMapIndex(params, key))
        ReadPropertyText(text, params.ColorMap[*index]);
    else if (const TProperty property = PropertyTable().value(key); property.Set)
        property.Set(params, text);
}
