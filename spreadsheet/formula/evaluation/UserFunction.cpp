#include "spreadsheet/formula/evaluation/UserFunction.h"

namespace {

constexpr char OutOfRange[] = "Index out of range";
constexpr char NotAvailable[] = "Argument is N/A";

} // namespace

TXLSFormulaRefType TXLSUserFuncData::GetRefType(int index) const {
    const TValue& argument = Argument(index);
    if (argument.IsPlain())
        return xfrtNone;
    if (!argument.IsArea())
        return argument.IsArray() ? xfrtArray : xfrtAreaList;
    if (argument.Area().IsCell())
        return xfrtRef;
    return argument.Area().Link == OwnBook ? xfrtArea : xfrtXArea;
}

TXLSFormulaValueType TXLSUserFuncData::GetArgType(int index) const {
    const TValue value = IsSingle(index) ? ValueAt(index, 0, 0) : TValue();
    return value.IsEmpty() ? xfvtUnknown : value.Type();
}

double TXLSUserFuncData::GetAsFloat(int index) const {
    return GetAreaAsFloat(RequireSingle(index), 0, 0);
}

bool TXLSUserFuncData::GetAsBoolean(int index) const {
    return GetAreaAsBoolean(RequireSingle(index), 0, 0);
}

TXc12CellError TXLSUserFuncData::GetAsError(int index) const {
    return GetAreaAsError(RequireSingle(index), 0, 0);
}

QString TXLSUserFuncData::GetAsString(int index) const {
    return GetAreaAsString(RequireSingle(index), 0, 0);
}

int TXLSUserFuncData::GetCols(int index) const {
    return GetRefType(index) == xfrtAreaList ? 0 : Argument(index).Width();
}

int TXLSUserFuncData::GetRows(int index) const {
    return GetRefType(index) == xfrtAreaList ? 0 : Argument(index).Height();
}

TXLSCellArea TXLSUserFuncData::Dimensions(int index) const {
    const TValue& argument = Argument(index);
    if (IsSingle(index))
        return {0, 0, 0, 0};
    if (argument.IsArray())
        return {0, 0, argument.Width(), argument.Height()};
    if (!argument.IsArea())
        throw EError(NotAvailable);
    return argument.Area().Rectangle();
}

double TXLSUserFuncData::GetAreaAsFloat(int index, int col, int row) const {
    const TValue value = ValueAt(index, col, row);
    return value.IsNumber() ? value.Number() : 0;
}

bool TXLSUserFuncData::GetAreaAsBoolean(int index, int col, int row) const {
    const TValue value = ValueAt(index, col, row);
    return value.IsBoolean() && value.Boolean();
}

TXc12CellError TXLSUserFuncData::GetAreaAsError(int index, int col, int row) const {
    const TValue value = ValueAt(index, col, row);
    return value.IsError() ? value.Error() : errNA;
}

QString TXLSUserFuncData::GetAreaAsString(int index, int col, int row) const {
    const TValue value = ValueAt(index, col, row);
    return value.IsText() ? std::get<QString>(value.ToCellValue()) : QString();
}

const TValue& TXLSUserFuncData::Argument(int index) const {
    if (index < 0 || index >= ArgCount())
        throw EError(OutOfRange);
    return FArgs[FArgs.size() - 1 - index];
}

int TXLSUserFuncData::RequireSingle(int index) const {
    if (!IsSingle(index))
        throw EError("Argument is not a single cell");
    return index;
}

TValue TXLSUserFuncData::ValueAt(int index, int col, int row) const {
    const TValue& argument = Argument(index);
    const TXLSCellsSource source(argument, FReader);
    if (IsSingle(index))
        return source.At(0, 0);
    if (!argument.IsArray() && GetRefType(index) != xfrtArea)
        throw EError(NotAvailable);
    if (!ValidCellRef(col, row) || (argument.IsArray() && (col >= source.Width() || row >= source.Height())))
        throw EError(OutOfRange);
    return argument.IsArray() ? source.At(col, row)
                              : FReader.Value(TSheetArea::OfCell(argument.Area().Sheet, col, row));
}
