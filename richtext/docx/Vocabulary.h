#pragma once

#include "richtext/model/Lists.h"
#include "richtext/model/Model.h"

/// The names that WordprocessingML has for the model's values, for reading and for writing.
namespace Docx {

template <class TValue> using TName = std::pair<std::string_view, TValue>;

// Where a value has several names, the first is written.
constexpr TName<TAlignment> Alignments[] = {{"left", TAlignment::Left},   {"center", TAlignment::Center},
                                            {"right", TAlignment::Right}, {"both", TAlignment::Justify},
                                            {"end", TAlignment::Right},   {"distribute", TAlignment::Justify}};
constexpr TName<TScript> Scripts[] = {
    {"baseline", TScript::Normal}, {"superscript", TScript::Super}, {"subscript", TScript::Sub}};
constexpr TName<TLineRule> LineRules[] = {
    {"auto", TLineRule::Multiple}, {"atLeast", TLineRule::AtLeast}, {"exact", TLineRule::Exact}};
constexpr TName<TTabKind> TabKinds[] = {{"left", TTabKind::Left},
                                        {"center", TTabKind::Center},
                                        {"right", TTabKind::Right},
                                        {"decimal", TTabKind::Decimal},
                                        {"end", TTabKind::Right}};
constexpr TName<TTabLeader> TabLeaders[] = {{"none", TTabLeader::None},       {"dot", TTabLeader::Dots},
                                            {"hyphen", TTabLeader::Hyphens},  {"underscore", TTabLeader::Line},
                                            {"heavy", TTabLeader::HeavyLine}, {"middleDot", TTabLeader::MiddleDots}};
constexpr TName<TCellAlignment> CellAlignments[] = {
    {"top", TCellAlignment::Top}, {"center", TCellAlignment::Middle}, {"bottom", TCellAlignment::Bottom}};
/// Cells (and the bodies of DrawingML text boxes) whose lines run top to bottom or bottom to top; East Asian text
/// stands upright in some of them, which is not told apart.
constexpr TName<TTextFlow> TextFlows[] = {
    {"lrTb", TTextFlow::Across},          {"btLr", TTextFlow::Upward},           {"tbRl", TTextFlow::Downward},
    {"tbRlV", TTextFlow::Downward},       {"tbLrV", TTextFlow::Downward},        {"rl", TTextFlow::Downward},
    {"rlV", TTextFlow::Downward},         {"lrV", TTextFlow::Downward},          {"lr", TTextFlow::Upward},
    {"vert", TTextFlow::Downward},        {"eaVert", TTextFlow::Downward},       {"vert270", TTextFlow::Upward},
    {"wordArtVert", TTextFlow::Downward}, {"mongolianVert", TTextFlow::Downward}};
constexpr TName<TNumberFormat> NumberFormats[] = {{"decimal", TNumberFormat::Decimal},
                                                  {"upperRoman", TNumberFormat::UpperRoman},
                                                  {"lowerRoman", TNumberFormat::LowerRoman},
                                                  {"upperLetter", TNumberFormat::UpperLetter},
                                                  {"lowerLetter", TNumberFormat::LowerLetter},
                                                  {"ordinal", TNumberFormat::Ordinal},
                                                  {"decimalZero", TNumberFormat::DecimalZero},
                                                  {"bullet", TNumberFormat::Bullet},
                                                  {"none", TNumberFormat::None}};

constexpr TName<TFontFamily> FontFamilies[] = {
    {"auto", TFontFamily::Unknown},  {"roman", TFontFamily::Roman},   {"swiss", TFontFamily::Swiss},
    {"modern", TFontFamily::Modern}, {"script", TFontFamily::Script}, {"decorative", TFontFamily::Decorative}};
constexpr TName<TFontPitch> FontPitches[] = {
    {"default", TFontPitch::Default}, {"fixed", TFontPitch::Fixed}, {"variable", TFontPitch::Variable}};
/// The attributes of a font's signature, in the order of TFontFacts::Signature.
constexpr std::string_view SignatureFields[] = {"usb0", "usb1", "usb2", "usb3", "csb0", "csb1"};

/// In the order that the schema demands.
constexpr TName<bool TCharStyle::*> Switches[] = {
    {"b", &TCharStyle::Bold},        {"i", &TCharStyle::Italic},
    {"caps", &TCharStyle::Caps},     {"smallCaps", &TCharStyle::SmallCaps},
    {"strike", &TCharStyle::Strike}, {"vanish", &TCharStyle::Hidden}};

/// In the order of TSide and TTableBorders.
constexpr std::string_view Sides[] = {"top", "left", "bottom", "right", "insideH", "insideV"};

/// Each style by its name; those of other names, as the many picture borders, are single lines.
constexpr TName<TBorderStyle> BorderStyles[] = {{"single", TBorderStyle::Single},
                                                {"double", TBorderStyle::Double},
                                                {"dotted", TBorderStyle::Dotted},
                                                {"dashed", TBorderStyle::Dashed},
                                                {"thick", TBorderStyle::Thick},
                                                {"dotDash", TBorderStyle::DotDash},
                                                {"dotDotDash", TBorderStyle::DotDotDash},
                                                {"triple", TBorderStyle::Triple},
                                                {"thinThickSmallGap", TBorderStyle::ThinThickSmallGap},
                                                {"thickThinSmallGap", TBorderStyle::ThickThinSmallGap},
                                                {"thinThickThinSmallGap", TBorderStyle::ThinThickThinSmallGap},
                                                {"thinThickMediumGap", TBorderStyle::ThinThickMediumGap},
                                                {"thickThinMediumGap", TBorderStyle::ThickThinMediumGap},
                                                {"thinThickThinMediumGap", TBorderStyle::ThinThickThinMediumGap},
                                                {"thinThickLargeGap", TBorderStyle::ThinThickLargeGap},
                                                {"thickThinLargeGap", TBorderStyle::ThickThinLargeGap},
                                                {"thinThickThinLargeGap", TBorderStyle::ThinThickThinLargeGap},
                                                {"wave", TBorderStyle::Wave},
                                                {"doubleWave", TBorderStyle::DoubleWave},
                                                {"dashSmallGap", TBorderStyle::DashSmallGap},
                                                {"dashDotStroked", TBorderStyle::DashDotStroked},
                                                {"threeDEmboss", TBorderStyle::Emboss},
                                                {"threeDEngrave", TBorderStyle::Engrave},
                                                {"outset", TBorderStyle::Outset},
                                                {"inset", TBorderStyle::Inset}};

/// The sides of a paragraph, in the order of TParaBorders.
constexpr std::string_view ParagraphSides[] = {"top", "left", "bottom", "right", "between"};

/// The first value for a name that is not known.
template <class TValue, size_t Count>
TValue ValueOf(const TName<TValue> (&names)[Count], std::optional<std::string_view> name) {
    const auto found = std::ranges::find(names, name.value_or(""), &TName<TValue>::first);
    return (found == std::end(names) ? names : found)->second;
}

template <class TValue, size_t Count> QByteArray NameOf(const TName<TValue> (&names)[Count], TValue value) {
    const auto found = std::ranges::find(names, value, &TName<TValue>::second);
    return (found == std::end(names) ? names : found)->first.data();
}

} // namespace Docx
