#pragma once

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "spreadsheet/model/CellRefs.h"
#include "spreadsheet/model/CellValue.h"

// A stored formula is a sequence of tokens ("ptgs") in postfix order: an id byte, then a little-endian payload.
// A text in a payload is a 16-bit length and that many UTF-16 units.

constexpr int MaxPtgsSize = 65535;

enum class TXLSPtgId : uint8_t {
    // Operators have the ids of [MS-XLS] and no payload, but for the intersection's count of blanks.
    xptgAdd = 0x03,
    xptgSub,
    xptgMul,
    xptgDiv,
    xptgPower,
    xptgConcat,
    xptgLt,
    xptgLe,
    xptgEq,
    xptgGe,
    xptgGt,
    xptgNe,
    xptgIsect,
    xptgUnion,
    xptgRange,
    xptgUplus,
    xptgUminus,
    xptgPercent,
    xptgParen,

    xptgErr = 0x1C,
    xptgBool = 0x1D,
    xptgNum = 0x1F,
    /// Columns and rows of an array constant, whose elements stand before it, row by row.
    xptgArray = 0x80,
    xptgFunc = 0x81,
    xptgFuncVar = 0x82,
    /// A defined name by its position.
    xptgName = 0x83,
    xptgRef = 0x84,
    /// A name by its text: a table, a name of another workbook, or one that was not defined when it was encoded.
    xptgNameText = 0x85,
    xptgArea = 0x86,
    xptgRefErr = 0x87,
    xptgAreaErr = 0x88,
    xptgInt = 0x89,
    xptgStr = 0x8A,
    /// Blanks that stand before the text of the next token.
    xptgSpace = 0xA0,
    xptgRef3d = 0xA2,
    xptgRefX = 0xA4,
    xptgArea3d = 0xA6,
    xptgAreaX = 0xA8,
    xptgRef3dErr = 0xB0,
    xptgRefXErr = 0xB1,
    xptgArea3dErr = 0xB2,
    xptgAreaXErr = 0xB3,
    /// A data table, TABLE(row input, column input).
    xptgTable = 0xBA,
    /// A structured reference, Table[...].
    xptgTableRef = 0xBC,
    xptgMissArg = 0xF1,
    /// A call of a function that the function table lacks.
    xptgUserFunc = 0xF2,
};
using enum TXLSPtgId;

/// The sheet or link of a reference that names none: the formula's own.
constexpr int OwnSheet = -1;
constexpr int OwnBook = -1;
constexpr int DeletedSheet = -2;

/// One corner of a reference. An absolute part is written with a dollar sign.
struct TPtgCell {
    int Col = 0;
    int Row = 0;
    bool AbsCol = false;
    bool AbsRow = false;

    bool operator==(const TPtgCell&) const = default;
};

/// Any reference: a cell or an area, on one sheet or several, in this workbook or a linked one.
struct TPtgRef {
    TPtgCell First;
    TPtgCell Last;
    bool IsArea = false;
    /// The cells no longer exist; the reference reads #REF!.
    bool IsLost = false;
    int Link = OwnBook;
    int Sheet1 = OwnSheet;
    int Sheet2 = OwnSheet;

    bool IsWholeColumns() const { return IsArea && First.Row == 0 && Last.Row == XLSMaxRow; }
    bool IsWholeRows() const { return IsArea && First.Col == 0 && Last.Col == XLSMaxCol; }
    void SpanAllRows();
    void SpanAllColumns();
};

/// The special items of a structured reference, as bits.
namespace TableSpecial {

constexpr int All = 1;
constexpr int Headers = 2;
constexpr int Data = 4;
constexpr int Totals = 8;
constexpr int ThisRow = 16;

constexpr std::pair<int, QStringView> Names[] = {
    {All, u"#All"}, {Headers, u"#Headers"}, {Data, u"#Data"}, {Totals, u"#Totals"}, {ThisRow, u"#This Row"},
};

} // namespace TableSpecial

/// A structured reference. Without a table name it means the table that holds the formula.
struct TPtgTableRef {
    QString Table;
    int Specials = 0;
    QString FirstColumn;
    QString LastColumn;
};

/// The flags of a data table.
namespace DataTableFlag {

constexpr int FirstLost = 0x01;
constexpr int SecondLost = 0x02;
/// The first input cell takes the values above the table, the second those beside it.
constexpr int TwoInputs = 0x04;
/// The only input cell takes the values above the table rather than those beside it.
constexpr int RowInput = 0x08;

} // namespace DataTableFlag

/// One token, unpacked.
struct TPtg {
    TXLSPtgId Id = xptgMissArg;
    /// Where it begins in the sequence, and its bytes.
    int Offset = 0;
    int Size = 0;
    /// How many values it takes from the stack.
    int Operands = 0;
    /// By token: the function, name, error, Boolean, count of blanks, array width or data-table flags.
    int Index = 0;
    double Number = 0;
    /// Also the two input cells of a data table, and the qualifiers of a name's text.
    TPtgRef Ref;
    /// The variable part of the payload.
    TBytes Tail;

    bool IsReference() const;
    bool IsBinaryOperator() const { return Id >= xptgAdd && Id <= xptgRange; }
    bool IsFunction() const { return Id == xptgFunc || Id == xptgFuncVar; }

    /// The text of Str, NameText and UserFunc.
    QString Text() const;
    TPtgTableRef TableRef() const;
};

/// Walks a token sequence. Throws EFormatError when it is damaged.
class TXLSIteratePtgs {
public:
    explicit TXLSIteratePtgs(TBytes ptgs) : FIn(ptgs) {}

    bool Next();
    const TPtg& CurrPtgs() const { return FPtg; }

private:
    void ReadPayload();
    void ReadReference();
    void ReadTexts(int count);

    TByteReader FIn;
    TPtg FPtg;
};

/// Builds a token sequence.
class TPtgWriter {
public:
    TPtgWriter();

    int Size() const { return int(FOut.Size()); }
    TBytes Written() const { return AsBytes(FOut.Data()); }
    QByteArray Take() { return FOut.Take(); }

    /// A token without payload.
    void Simple(TXLSPtgId id);
    void Intersection(int blanks);
    void Space(int blanks);
    void Error(TXc12CellError error);
    void Boolean(bool value);
    void Number(double value);
    void String(QStringView text);
    void Array(int columns, int rows);
    void Function(int id, int argumentCount);
    /// A function of the table when it has one of that name, else a user function.
    void Function(QStringView name, int argumentCount);
    void Name(int index);
    void NameText(QStringView text, int link = OwnBook, int sheet = OwnSheet);
    void Reference(const TPtgRef& ref);
    void TableRef(const TPtgTableRef& ref);
    void DataTable(int flags, const TPtgCell& first, const TPtgCell& second);

    /// Takes out the tokens between two earlier values of Size().
    void Remove(int from, int to);

private:
    void Cell(const TPtgCell& cell);
    void Text(QStringView text);

    TByteWriter FOut;
};
