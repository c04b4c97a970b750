#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct TCharStyle;
class TStoryPicture;

constexpr int ListLevelCount = 9;

/// The values are those of RTF and of Word's binary format.
enum class TNumberFormat {
    Decimal = 0,
    UpperRoman = 1,
    LowerRoman = 2,
    UpperLetter = 3,
    LowerLetter = 4,
    Ordinal = 5,
    DecimalZero = 22,
    Bullet = 23,
    None = 255
};

/// What a list label has of its own over the look of its paragraph's mark; unset where it takes the mark's.
struct TLabelLook {
    std::optional<QString> Font;
    std::optional<int> HalfPoints;
    std::optional<bool> Bold;
    std::optional<bool> Italic;
    std::optional<bool> Caps;
    std::optional<QColor> Color; ///< Invalid for automatic.

    bool operator==(const TLabelLook&) const = default;
};

/// Where the label stands at the start of its line. The values are those of RTF and of Word's binary format.
enum class TLabelAlignment { Left = 0, Center = 1, Right = 2 };

struct TListLevel {
    TNumberFormat Format = TNumberFormat::Decimal;
    int Start = 1;
    QString Pattern; ///< The label. The characters 0 to 8 stand for the numbers of those levels.
    bool TabFollows = true;
    TLabelLook Look;
    /// Centred on the start of the line, or ending there.
    TLabelAlignment Alignment = TLabelAlignment::Left;
    /// A picture that stands in the label's place, at the height of its text; the pattern is then its fallback for
    /// writers that cannot hold it.
    std::shared_ptr<const TStoryPicture> Picture;
    /// For a bullet of a symbol font: how high its sign is drawn there, in ems, which the Unicode sign that stands in
    /// for it is scaled to; else 0.
    double SignHeight = 0;

    /// Takes the label from a file, where a bullet is a sign of `font`.
    void SetPattern(const QString& pattern, const QString& font);
    /// Takes the look from the properties that a file gives the level, read once onto a mark's usual style and once
    /// onto OtherStyle(): what differs between the two was not set. Call it after SetPattern.
    void SetLook(const TCharStyle& onUsual, const TCharStyle& onOther);
    /// A style that differs from the usual one in every part of a look.
    static const TCharStyle& OtherStyle();
    /// The label's style in a paragraph whose mark has `mark`.
    TCharStyle LookOver(TCharStyle mark) const;
};

/// How the paragraphs of one list are labelled. Paragraphs that share the object are counted together.
struct TStoryList {
    std::array<TListLevel, ListLevelCount> Levels;

    /// A list with bullets, or with numbers of one format, on every level.
    static std::shared_ptr<TStoryList> Uniform(TNumberFormat format);
};

/// Labels the list paragraphs of a document, which it is shown in order.
class TListCounter {
public:
    /// The next label, with the tab or blank that follows it.
    QString Next(const std::shared_ptr<const TStoryList>& list, int level);

private:
    std::map<std::shared_ptr<const TStoryList>, std::array<int, ListLevelCount>> FCounts;
};

QString FormatNumber(int number, TNumberFormat format);
