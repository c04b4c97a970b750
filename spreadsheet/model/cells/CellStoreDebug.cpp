#include "spreadsheet/model/cells/CellStoreDebug.h"

#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/MappedFile.h"
#include "spreadsheet/model/Lookup.h"

#include <QLocale>
#include <set>

namespace {

/// No token, so that a formula made of it is never taken for a real one.
constexpr char Filler = char(0xDC);

QString ExactText(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

/// The fields of one line, from left to right.
class TLine {
public:
    explicit TLine(const QString& text) : FFields(text.split(u':')), FKeyword(FFields.takeFirst().toUpper()) {}

    const QString& Keyword() const { return FKeyword; }
    QString Text() { return FFields.isEmpty() ? QString() : FFields.takeFirst(); }
    QString Rest() const { return FFields.join(u':'); }

    double Float() {
        bool valid = false;
        const double value = Text().toDouble(&valid);
        return valid ? value : Refuse();
    }

    int Integer() {
        bool valid = false;
        const int value = Text().toInt(&valid);
        return valid && value >= 0 ? value : Refuse();
    }

    [[noreturn]] int Refuse() const { throw EFormatError("Invalid debug data: " + FKeyword); }

private:
    QStringList FFields;
    QString FKeyword;
};

/// For the lines that begin with a column, a row and a style.
void ReplayCell(TLine& line, TXLSCellMMU& cells) {
    const int col = line.Integer(), row = line.Integer(), style = line.Integer();
    if (line.Keyword() == u"BLANK") {
        cells.StoreBlank(col, row, style);
    } else if (line.Keyword() == u"BOOLEAN") {
        cells.UpdateValue(col, row, SameText(line.Text(), u"TRUE"), style);
    } else if (line.Keyword() == u"ERROR") {
        cells.UpdateValue(col, row, TXc12CellError(line.Integer()), style);
    } else if (line.Keyword() == u"FLOAT") {
        cells.UpdateValue(col, row, line.Float(), style);
    } else if (line.Keyword() == u"STRING") {
        cells.StoreString(col, row, style, line.Integer());
    } else if (line.Keyword() == u"FORMULA") {
        cells.StoreFormula(col, row, style, {.Formula = line.Rest()});
    } else if (line.Keyword() == u"FORMULAFLOAT") {
        const double result = line.Float();
        cells.StoreFormula(col, row, style, {.Ptgs = QByteArray(uint16_t(line.Integer()), Filler)}, result);
    } else {
        line.Refuse();
    }
}

void Replay(TLine line, TXLSCellMMU& cells) {
    if (line.Keyword() == u"DELETE") {
        const int col = line.Integer(), row = line.Integer();
        if (ValidCellRef(col, row))
            cells.DeleteCell(col, row);
    } else if (line.Keyword() == u"ROW") {
        const int row = line.Integer(), style = line.Integer();
        cells.SetRow(row, {.Style = uint16_t(style)});
    } else if (line.Keyword() == u"MULBLANK") {
        const int first = line.Integer(), last = line.Integer(), row = line.Integer(), style = line.Integer();
        for (int col = first; col <= last; ++col)
            cells.StoreBlank(col, row, style);
    } else {
        ReplayCell(line, cells);
    }
}

} // namespace

bool CheckIntegrity(const TXLSCellMMU& cells, QStringList* list) {
    if (!cells.CheckIntegrity(list))
        return false;
    size_t formulas = 0;
    bool sound = true;
    cells.ForEachCell(TXLSCellArea::OfSheet(), [&](int, const TXLSCellItem& cell) {
        sound &= cell.CellType() != xctNone;
        sound &= !cell.IsFormula() || cells.GetFormula(cell).has_value();
        formulas += cell.IsFormula();
        return sound;
    });
    sound &= formulas == cells.FormulaCount();
    if (!sound && list)
        *list << "Item count error";
    return sound;
}

void TXLSCellMMUDebugData::AddBoolean(int col, int row, int style, bool value) {
    Add("Boolean", {col, row, style}, {value ? "True" : "False"});
}

void TXLSCellMMUDebugData::AddFloat(int col, int row, int style, double value) {
    Add("Float", {col, row, style}, {ExactText(value)});
}

void TXLSCellMMUDebugData::AddFormulaFloat(int col, int row, int style, double value, int ptgsSize) {
    Add("FormulaFloat", {col, row, style}, {ExactText(value), QString::number(ptgsSize)});
}

void TXLSCellMMUDebugData::AddContent(const TXLSCellMMU& cells) {
    for (int row = cells.NextRow(0); row >= 0; row = cells.NextRow(row + 1)) {
        AddRow(row, cells.FindRow(row)->Style);
        for (const TXLSCellItem& cell : cells.RowCells(row))
            AddCell(cells, row, cell);
    }
}

void TXLSCellMMUDebugData::Save(const QString& filename) const {
    SaveFile(filename, (List.join(u'\n') + u'\n').toUtf8());
}

void TXLSCellMMUDebugData::Load(const QString& filename, TXLSCellMMU& cells) {
    List = QString::fromUtf8(ToByteArray(TMappedFile(filename).Bytes())).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& stored : std::as_const(List))
        if (const QString line = stored.trimmed(); !line.isEmpty() && !line.startsWith(u';'))
            Replay(TLine(line), cells);
}

void TXLSCellMMUDebugData::Add(const char* keyword, std::initializer_list<int> numbers, const QStringList& texts) {
    QStringList fields = {keyword};
    for (int number : numbers)
        fields << QString::number(number);
    List << (fields + texts).join(u':').replace(u'\n', u' ');
}

void TXLSCellMMUDebugData::AddCell(const TXLSCellMMU& cells, int row, const TXLSCellItem& cell) {
    const std::optional<TXLSCellFormula> formula = cells.GetFormula(cell);
    if (formula && formula->IsCompiled())
        AddFormulaFloat(cell.Col(), row, cell.Style(), cell.Float(), int(formula->Ptgs.size()));
    else if (formula)
        AddFormula(cell.Col(), row, cell.Style(), formula->Formula);
    else if (cell.CellType() == xctFloat)
        AddFloat(cell.Col(), row, cell.Style(), cell.Float());
    else if (cell.CellType() == xctString)
        AddString(cell.Col(), row, cell.Style(), cell.StringIndex());
    else if (cell.CellType() == xctBoolean)
        AddBoolean(cell.Col(), row, cell.Style(), cell.Boolean());
    else if (cell.CellType() == xctError)
        AddError(cell.Col(), row, cell.Style(), cell.Error());
    else
        AddBlank(cell.Col(), row, cell.Style());
}
