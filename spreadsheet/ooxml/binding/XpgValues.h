#pragma once

#include "spreadsheet/ooxml/binding/XpgNamespaces.h"

#include <QStringList>
#include <concepts>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// The conversions from XML text to the members of schema classes. None depends on the locale, and none fails: text
// that is no number gives 0. Text that is no Boolean gives false and an unlisted literal gives the first one, except
// in DrawingML, where both leave the member at its default.

/// The text of an attribute or element, and the namespace of the element, which decides how it is spelt.
struct TXpgText {
    std::string_view Bytes;
    TXpgNamespace Schema = TXpgNamespace::Spreadsheet;

    bool IsDrawingML() const {
        return Schema == TXpgNamespace::Drawing || Schema == TXpgNamespace::Chart ||
               Schema == TXpgNamespace::SheetDrawing;
    }
};

/// A number that is written in hexadecimal: a colour or a password hash.
struct TXpgHex {
    uint32_t Value = 0;

    uint32_t Result() const { return Value; }
    /// Password hashes are kept in 16 bits.
    static TXpgHex From(std::integral auto value) { return {uint32_t(value)}; }
    bool operator==(const TXpgHex&) const = default;
};

/// A Boolean that is true unless its text says otherwise.
struct TXpgSwitch {
    bool IsOn = true;

    bool Result() const { return IsOn; }
    bool operator==(const TXpgSwitch&) const = default;
};

std::optional<int64_t> XpgTryStrToInt(std::string_view text, int base = 10);
std::optional<double> XpgTryStrToFloat(std::string_view text);
std::optional<bool> XpgTryStrToBool(std::string_view text);

/// An ISO 8601 date, time or both, as days since 1899-12-30. A time zone is ignored.
std::optional<double> TryXmlStrToDateTime(std::string_view text);

/// SpreadsheetML text, with its `_xHHHH_` escapes decoded (ECMA-376 Part 1, 22.9.2.19).
QString XpgDecodeString(std::string_view text);

// Each returns whether it has set the member.
bool XpgAssign(int& member, TXpgText text);
bool XpgAssign(int64_t& member, TXpgText text);
bool XpgAssign(double& member, TXpgText text);
bool XpgAssign(bool& member, TXpgText text);
bool XpgAssign(TXpgSwitch& member, TXpgText text);
bool XpgAssign(TXpgHex& member, TXpgText text);
bool XpgAssign(QString& member, TXpgText text);

/// Keeps the bytes as they are, for a value whose type is known only later.
bool XpgAssign(std::string& member, TXpgText text);

/// Appends: each occurrence of a repeated element is one item.
bool XpgAssign(QStringList& member, TXpgText text);

// The conversions back, for writing. None depends on the locale. Integers are QString::number's decimals.

/// "1" or "0".
QString XpgBoolToStr(bool value);

/// Upper-case hexadecimal of at least six digits, as colours are written.
QString XpgRgbToStr(uint32_t value);

/// The shortest digits that read back as the same number, with "." as the separator.
QString XpgFloatToStr(double value);

/// Days since 1899-12-30 as "2009-03-02T14:05:09Z", to the second.
QString XpgDateTimeToStr(double days);

/// SpreadsheetML text with `_xHHHH_` escapes for what XML cannot hold, the reverse of XpgDecodeString.
QString XpgEncodeString(const QString& text);

inline QString XpgFormat(int value) {
    return QString::number(value);
}
inline QString XpgFormat(int64_t value) {
    return QString::number(value);
}
inline QString XpgFormat(double value) {
    return XpgFloatToStr(value);
}
inline QString XpgFormat(bool value) {
    return XpgBoolToStr(value);
}
inline QString XpgFormat(TXpgSwitch value) {
    return XpgBoolToStr(value.IsOn);
}
inline QString XpgFormat(TXpgHex value) {
    return XpgRgbToStr(value.Value);
}
inline QString XpgFormat(const QString& value) {
    return value;
}
/// Such text is kept as read, with its escapes. They are undone here, as the writer makes them again.
inline QString XpgFormat(const std::string& value) {
    return XpgDecodeString(value);
}

/// The XML literals of one enumeration, in its order. An overload of `XpgLiteralsOf` gives them.
class TXpgLiterals {
public:
    TXpgLiterals(std::initializer_list<std::string_view> literals) : FLiterals(literals) {}

    /// From a list of names that spell the literals: each has a lower-case prefix, then the literal.
    static TXpgLiterals OfEnumerators(std::string_view enumerators);

    /// The ordinal of a literal in any letter case, or -1.
    int Find(std::string_view literal) const;

    /// As the list gives it; from names of enumerators with a lower-case first letter.
    QString Literal(int ordinal) const;

private:
    std::vector<std::string_view> FLiterals;
    bool FLowerFirst = false; ///< The enumerators' names spell the literals with a capital.
};

/// Declares an enumeration whose names spell its literals.
#define XPG_ENUM(Name, ...)                                                                                            \
    enum class Name : uint8_t { __VA_ARGS__ };                                                                         \
    inline TXpgLiterals XpgLiteralsOf(Name) {                                                                          \
        return TXpgLiterals::OfEnumerators(#__VA_ARGS__);                                                              \
    }

template <class T> const TXpgLiterals& XpgLiterals() {
    static const TXpgLiterals literals = XpgLiteralsOf(T{});
    return literals;
}

/// Empty for a value that is none of the literals, such as the mark of a value that is not set.
template <class T> QString XpgLiteral(T value) {
    return XpgLiterals<T>().Literal(int(value));
}

template <class T>
requires std::is_enum_v<T>
bool XpgAssign(T& member, TXpgText text) {
    const int ordinal = XpgLiterals<T>().Find(text.Bytes);
    if (ordinal < 0 && text.IsDrawingML())
        return false;
    member = T(std::max(ordinal, 0));
    return true;
}

template <class T>
requires std::is_enum_v<T> QString XpgFormat(T value) {
    return XpgLiteral(value);
}

/// A member without a default stays empty until the file gives it a value.
template <class T> bool XpgAssign(std::optional<T>& member, TXpgText text) {
    T value{};
    const bool assigned = XpgAssign(value, text);
    if (assigned)
        member = std::move(value);
    return assigned;
}
