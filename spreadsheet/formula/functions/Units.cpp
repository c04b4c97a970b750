#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/maths/Decimals.h"

#include <unordered_map>

namespace {

enum class TQuantity {
    Mass,
    Distance,
    Time,
    Pressure,
    Force,
    Energy,
    Power,
    Magnetism,
    Temperature,
    Volume,
    Area,
    Information,
    Speed
};
using enum TQuantity;

/// What a unit takes in front of it.
enum class TPrefixes { None, Decimal, DecimalAndBinary };

struct TUnit {
    const char* Name;
    TQuantity Quantity;
    /// In grams, metres, seconds, pascals, newtons, joules, watts, teslas, kelvins (for a difference), cubic
    /// metres, square metres, bits and metres per second.
    double Size;
    TPrefixes Prefixes = TPrefixes::None;
    /// 2 or 3 for an area or a volume whose prefix scales a length.
    int Power = 1;
};

constexpr TPrefixes D = TPrefixes::Decimal;

constexpr TUnit Units[] = {
    {"g", Mass, 1, D},
    {"sg", Mass, 14593.9029372064},
    {"lbm", Mass, 453.59237},
    {"u", Mass, 1.660538782e-24, D},
    {"ozm", Mass, 28.349523125},
    {"grain", Mass, 0.06479891},
    {"cwt", Mass, 45359.237},
    {"shweight", Mass, 45359.237},
    {"uk_cwt", Mass, 50802.34544},
    {"lcwt", Mass, 50802.34544},
    {"hweight", Mass, 50802.34544},
    {"stone", Mass, 6350.29318},
    {"ton", Mass, 907184.74},
    {"uk_ton", Mass, 1016046.9088},
    {"LTON", Mass, 1016046.9088},
    {"brton", Mass, 1016046.9088},

    {"m", Distance, 1, D},
    {"mi", Distance, 1609.344},
    {"Nmi", Distance, 1852},
    {"in", Distance, 0.0254},
    {"ft", Distance, 0.3048},
    {"yd", Distance, 0.9144},
    {"ang", Distance, 1e-10, D},
    {"ell", Distance, 1.143},
    {"ly", Distance, 9460730472580800, D},
    {"parsec", Distance, 3.08567758128155e16, D},
    {"pc", Distance, 3.08567758128155e16, D},
    {"Picapt", Distance, 0.0254 / 72},
    {"Pica", Distance, 0.0254 / 72},
    {"pica", Distance, 0.0254 / 6},
    {"survey_mi", Distance, 6336000.0 / 3937},

    {"yr", Time, 31557600},
    {"day", Time, 86400},
    {"d", Time, 86400},
    {"hr", Time, 3600},
    {"mn", Time, 60},
    {"min", Time, 60},
    {"sec", Time, 1, D},
    {"s", Time, 1, D},

    {"Pa", Pressure, 1, D},
    {"p", Pressure, 1, D},
    {"atm", Pressure, 101325, D},
    {"at", Pressure, 101325, D},
    // Excel's millimetre of mercury is rounded to six digits, unlike the torr.
    {"mmHg", Pressure, 133.322, D},
    {"psi", Pressure, 6894.75729316836},
    {"Torr", Pressure, 101325.0 / 760},

    {"N", Force, 1, D},
    {"dyn", Force, 1e-5, D},
    {"dy", Force, 1e-5, D},
    {"lbf", Force, 4.4482216152605},
    {"pond", Force, 0.00980665, D},

    {"J", Energy, 1, D},
    {"e", Energy, 1e-7, D},
    {"c", Energy, 4.184, D},
    {"cal", Energy, 4.1868, D},
    {"eV", Energy, 1.602176487e-19, D},
    {"ev", Energy, 1.602176487e-19, D},
    {"HPh", Energy, 2684519.53769617},
    {"hh", Energy, 2684519.53769617},
    {"Wh", Energy, 3600, D},
    {"wh", Energy, 3600, D},
    // A foot-pound is a pound of force through a foot, 0.3048 × 4.4482216152605 joules; 0.0421401100938048, a
    // foot-poundal (the force of a pound mass accelerated by a foot per second squared), is 32.174 times smaller.
    {"flb", Energy, 0.3048 * 4.4482216152605},
    {"BTU", Energy, 1055.05585262},
    {"btu", Energy, 1055.05585262},

    {"HP", Power, 745.69987158227},
    {"h", Power, 745.69987158227},
    {"PS", Power, 735.49875},
    {"W", Power, 1, D},
    {"w", Power, 1, D},

    {"T", Magnetism, 1, D},
    {"ga", Magnetism, 1e-4, D},

    {"C", Temperature, 1},
    {"cel", Temperature, 1},
    {"F", Temperature, 5.0 / 9},
    {"fah", Temperature, 5.0 / 9},
    {"K", Temperature, 1, D},
    {"kel", Temperature, 1, D},
    {"Rank", Temperature, 5.0 / 9},
    {"Reau", Temperature, 1.25},

    {"tsp", Volume, 4.92892159375e-6},
    {"tspm", Volume, 5e-6},
    {"tbs", Volume, 1.478676478125e-5},
    {"oz", Volume, 2.95735295625e-5},
    {"cup", Volume, 2.365882365e-4},
    {"pt", Volume, 4.73176473e-4},
    {"us_pt", Volume, 4.73176473e-4},
    {"uk_pt", Volume, 5.6826125e-4},
    {"qt", Volume, 9.46352946e-4},
    {"uk_qt", Volume, 1.1365225e-3},
    {"gal", Volume, 3.785411784e-3},
    {"uk_gal", Volume, 4.54609e-3},
    {"l", Volume, 1e-3, D},
    {"L", Volume, 1e-3, D},
    {"lt", Volume, 1e-3, D},
    {"ang3", Volume, 1e-30, D, 3},
    {"ang^3", Volume, 1e-30, D, 3},
    {"barrel", Volume, 0.158987294928},
    {"bushel", Volume, 0.03523907016688},
    {"ft3", Volume, 0.028316846592},
    {"ft^3", Volume, 0.028316846592},
    {"in3", Volume, 1.6387064e-5},
    {"in^3", Volume, 1.6387064e-5},
    {"ly3", Volume, 8.46786664623715e47},
    {"ly^3", Volume, 8.46786664623715e47},
    {"m3", Volume, 1, D, 3},
    {"m^3", Volume, 1, D, 3},
    {"mi3", Volume, 4168181825.44058},
    {"mi^3", Volume, 4168181825.44058},
    {"yd3", Volume, 0.764554857984},
    {"yd^3", Volume, 0.764554857984},
    {"Nmi3", Volume, 6352182208},
    {"Nmi^3", Volume, 6352182208},
    {"Picapt3", Volume, 4.39039566186557e-11},
    {"Picapt^3", Volume, 4.39039566186557e-11},
    {"Pica3", Volume, 4.39039566186557e-11},
    {"Pica^3", Volume, 4.39039566186557e-11},
    {"GRT", Volume, 2.8316846592},
    {"regton", Volume, 2.8316846592},
    {"MTON", Volume, 1.13267386368},

    {"uk_acre", Area, 4046.8564224},
    {"us_acre", Area, 4046.87260987425},
    {"ang2", Area, 1e-20, D, 2},
    {"ang^2", Area, 1e-20, D, 2},
    {"ar", Area, 100, D},
    {"ft2", Area, 0.09290304},
    {"ft^2", Area, 0.09290304},
    {"ha", Area, 10000},
    {"in2", Area, 6.4516e-4},
    {"in^2", Area, 6.4516e-4},
    {"ly2", Area, 8.95054210748189e31},
    {"ly^2", Area, 8.95054210748189e31},
    {"m2", Area, 1, D, 2},
    {"m^2", Area, 1, D, 2},
    {"Morgen", Area, 2500},
    {"mi2", Area, 2589988.110336},
    {"mi^2", Area, 2589988.110336},
    {"Nmi2", Area, 3429904},
    {"Nmi^2", Area, 3429904},
    {"Picapt2", Area, 1.24452160493827e-7},
    {"Picapt^2", Area, 1.24452160493827e-7},
    {"Pica2", Area, 1.24452160493827e-7},
    {"Pica^2", Area, 1.24452160493827e-7},
    {"yd2", Area, 0.83612736},
    {"yd^2", Area, 0.83612736},

    {"bit", Information, 1, TPrefixes::DecimalAndBinary},
    {"byte", Information, 8, TPrefixes::DecimalAndBinary},

    {"admkn", Speed, 1853.184 / 3600},
    {"kn", Speed, 1852.0 / 3600},
    {"m/h", Speed, 1.0 / 3600, D},
    {"m/hr", Speed, 1.0 / 3600, D},
    {"m/s", Speed, 1, D},
    {"m/sec", Speed, 1, D},
    {"mph", Speed, 0.44704},
};

struct TPrefix {
    const char* Name;
    double Factor;
    bool IsBinary = false;
};

constexpr TPrefix Prefixes[] = {
    {"Y", 1e24},          {"Z", 1e21},          {"E", 1e18},          {"P", 1e15},          {"T", 1e12},
    {"G", 1e9},           {"M", 1e6},           {"k", 1e3},           {"h", 1e2},           {"da", 1e1},
    {"e", 1e1},           {"d", 1e-1},          {"c", 1e-2},          {"m", 1e-3},          {"u", 1e-6},
    {"n", 1e-9},          {"p", 1e-12},         {"f", 1e-15},         {"a", 1e-18},         {"z", 1e-21},
    {"y", 1e-24},         {"Yi", 0x1p80, true}, {"Zi", 0x1p70, true}, {"Ei", 0x1p60, true}, {"Pi", 0x1p50, true},
    {"Ti", 0x1p40, true}, {"Gi", 0x1p30, true}, {"Mi", 0x1p20, true}, {"ki", 0x1p10, true},
};

struct TFoundUnit {
    const TUnit* Unit;
    double Factor;
};

const TUnit* FindUnit(QStringView name) {
    static const auto byName = [] {
        std::unordered_map<QString, const TUnit*> table;
        for (const TUnit& unit : Units)
            table.emplace(QString::fromLatin1(unit.Name), &unit);
        return table;
    }();
    const auto found = byName.find(name.toString());
    return found == byName.end() ? nullptr : found->second;
}

/// A unit's name, or a prefix and the name of a unit that takes it. Names are case-sensitive.
std::optional<TFoundUnit> ParseUnit(QStringView name) {
    if (const TUnit* unit = FindUnit(name))
        return TFoundUnit{unit, unit->Size};
    for (const TPrefix& prefix : Prefixes) {
        const QLatin1StringView mark(prefix.Name);
        if (!name.startsWith(mark) || name.size() == mark.size())
            continue;
        const TUnit* unit = FindUnit(name.mid(mark.size()));
        if (!unit || unit->Prefixes == TPrefixes::None ||
            (prefix.IsBinary && unit->Prefixes != TPrefixes::DecimalAndBinary))
            continue;
        return TFoundUnit{unit, unit->Size * std::pow(prefix.Factor, unit->Power)};
    }
    return std::nullopt;
}

/// The kelvins of a temperature in the unit, and back.
double ToKelvin(double value, const TFoundUnit& unit) {
    const QLatin1StringView name(unit.Unit->Name);
    if (name == "C" || name == "cel")
        return value + 273.15;
    if (name == "F" || name == "fah")
        return (value - 32) * 5 / 9 + 273.15;
    if (name == "Reau")
        return value * 1.25 + 273.15;
    return value * unit.Factor;
}

double FromKelvin(double kelvin, const TFoundUnit& unit) {
    const QLatin1StringView name(unit.Unit->Name);
    if (name == "C" || name == "cel")
        return kelvin - 273.15;
    if (name == "F" || name == "fah")
        return (kelvin - 273.15) * 9 / 5 + 32;
    if (name == "Reau")
        return (kelvin - 273.15) / 1.25;
    return kelvin / unit.Factor;
}

double DoConvert(double number, const QString& from, const QString& to) {
    const std::optional<TFoundUnit> source = ParseUnit(from);
    const std::optional<TFoundUnit> target = ParseUnit(to);
    Require(source && target && source->Unit->Quantity == target->Unit->Quantity, errNA);
    if (source->Unit->Quantity == Temperature)
        return RoundSignificant(FromKelvin(ToKelvin(number, *source), *target));
    if (source->Unit == target->Unit && source->Factor == target->Factor)
        return number;
    // The factors' binary forms must not show: a foot is 12 inches.
    return RoundSignificant(number * source->Factor / target->Factor);
}

} // namespace

TRoutines UnitRoutines() {
    return {
        {"CONVERT", DoConvert},
    };
}
