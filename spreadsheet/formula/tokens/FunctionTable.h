#pragma once

#include <QStringView>
#include <span>
#include <string_view>

/// How a function takes one argument. The first five want one value: a range meets the formula's row or column, or,
/// in an array formula, the function is applied to each element.
enum class TXLSExcelFuncArgType : char {
    Number = 'n',
    /// A number for a function that began life in an add-in. Those refuse Booleans.
    StrictNumber = 's',
    Text = 't',
    Boolean = 'b',
    /// One value of any type, errors included.
    Value = 'v',
    /// A value, reference or array, as it is.
    Whole = 'r',
    /// The same, and the argument is calculated as an array formula wherever the call stands.
    Array = 'a',
};

/// One worksheet function.
struct TXc12FuncData {
    /// The number of [MS-XLS] 2.5.198.17, or one of ours from 800 on.
    int Id = 0;
    std::string_view Name;
    int Min = 0;
    int Max = 0;
    /// One letter per argument. The letters after a '*' repeat.
    std::string_view Args;

    bool FixedArgs() const { return Min == Max; }
    TXLSExcelFuncArgType ArgType(int index) const;
    QString NameText() const { return QString::fromLatin1(Name.data(), qsizetype(Name.size())); }
};

/// The functions that other code has to know by number.
namespace FuncId {

constexpr int If = 1;
constexpr int Sum = 4;
constexpr int Rand = 63;
constexpr int Date = 65;
constexpr int Weekday = 70;
constexpr int Now = 74;
constexpr int Offset = 78;
constexpr int Choose = 100;
constexpr int Indirect = 148;
constexpr int Today = 221;
constexpr int Subtotal = 344;
constexpr int SumIf = 345;
constexpr int FirstWithoutBiffNumber = 800;
constexpr int Aggregate = 818;
constexpr int AverageIf = 828;
constexpr int IfError = 839;
constexpr int Single = 897;
constexpr int AnchorArray = 898;
constexpr int RandBetween = 1042;
constexpr int RandArray = 1051;
constexpr int PercentOf = 1052;
constexpr int Lambda = 1177;
constexpr int Let = 1178;
constexpr int VStack = 1164;
constexpr int HStack = 1165;
constexpr int Map = 1179;
constexpr int IsOmitted = 1185;
constexpr int GroupBy = 1190;
constexpr int PivotBy = 1191;
constexpr int Count = 1260;

/// Those that are given a LAMBDA, made by LAMBDA or passed by a function's name, as a value.
constexpr bool TakesLambda(int id) {
    return (id >= Map && id < IsOmitted) || id == GroupBy || id == PivotBy;
}

constexpr bool ReadsClockOrChance(int id) {
    return id == Rand || id == Now || id == Today || id == RandBetween || id == RandArray;
}

/// Those, and the ones that build or take apart a date or a time: their stored results are not held against ours.
constexpr bool MarksVolatile(int id) {
    return ReadsClockOrChance(id) || (id >= Date && id < Now && id != Weekday);
}

} // namespace FuncId

/// The table of the worksheet functions.
class TXLSExcelFuncNames {
public:
    static std::span<const TXc12FuncData> Items();

    /// Null when there is no such function.
    static const TXc12FuncData* Find(int id);
    static const TXc12FuncData* Find(QStringView name);

    /// Throws EFormatError for a number without a function.
    static const TXc12FuncData& Get(int id);

    /// The name without the marks, such as "_xlfn.", that files put before newer functions.
    static QStringView PlainName(QStringView name);
};
