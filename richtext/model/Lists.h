#pragma once

#include <QString>
#include <array>
#include <map>
#include <memory>
#include <vector>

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

struct TListLevel {
    TNumberFormat Format = TNumberFormat::Decimal;
    int Start = 1;
    QString Pattern; ///< The label. The characters 0 to 8 stand for the numbers of those levels.
    bool TabFollows = true;

    /// Takes the label from a file, where a bullet is a sign of `font`.
    void SetPattern(const QString& pattern, const QString& font);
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
