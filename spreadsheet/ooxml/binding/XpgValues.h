#pragma once

#include "spreadsheet/ooxml/binding/XpgNamespaces.h"

#include <QStringList>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// The conversions from XML text to the members of schema classes. None depends on the locale, and none fails: text
// that is no number gives 0, and text that is no Boolean or no literal leaves the member as it was.

/// The text of an attribute or element, and the namespace of the element, which decides how it is spelt.
struct TXpgText {
    std::string_view Bytes;
    TXpgNamespace Schema = TXpgNamespace::Spreadsheet;
};

/// A number that is written in hexadecimal: a colour or a password hash.
struct TXpgHex {
    uint32_t Value = 0;
};

/// The values of an attribute that separates them by blanks.
struct TStringXpgList {
    QStringList Items;

    QString DelimitedText() const { return Items.join(u' '); }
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
bool XpgAssign(TXpgHex& member, TXpgText text);
bool XpgAssign(QString& member, TXpgText text);
bool XpgAssign(TStringXpgList& member, TXpgText text);

/// Keeps the bytes as they are, for a value whose type is known only later.
bool XpgAssign(std::string& member, TXpgText text);

/// Appends: each occurrence of a repeated element is one item.
bool XpgAssign(QStringList& member, TXpgText text);

/// Declares an enumeration whose names spell its XML literals: a lower-case prefix, then the literal.
#define XPG_ENUM(Name, ...)                                                                                            \
    enum class Name : uint8_t { __VA_ARGS__ };                                                                         \
    constexpr const char* XpgEnumerators(Name) {                                                                       \
        return #__VA_ARGS__;                                                                                           \
    }

/// The XML literals of one enumeration, matched without regard to letter case.
class TXpgLiterals {
public:
    explicit TXpgLiterals(std::string_view enumerators);

    /// The ordinal, or -1.
    int Find(std::string_view literal) const;

private:
    std::vector<std::string_view> FLiterals;
};

template <class T>
requires std::is_enum_v<T>
bool XpgAssign(T& member, TXpgText text) {
    static const TXpgLiterals literals(XpgEnumerators(T{}));
    const int ordinal = literals.Find(text.Bytes);
    if (ordinal >= 0)
        member = T(ordinal);
    return ordinal >= 0;
}

/// A member without a default stays empty until the file gives it a value.
template <class T> bool XpgAssign(std::optional<T>& member, TXpgText text) {
    T value{};
    const bool assigned = XpgAssign(value, text);
    if (assigned)
        member = std::move(value);
    return assigned;
}
