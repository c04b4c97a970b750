#pragma once

#include "spreadsheet/formula/evaluation/CellsSource.h"

/// One call of a function that the function table lacks, as the application sees it.
class TXLSUserFuncData {
public:
    TXLSUserFuncData(std::span<const TValue> arguments, TCellReader& reader) : FArgs(arguments), FReader(reader) {}

    int ArgCount() const { return int(FArgs.size()); }

    /// An argument, counted from the first, as a rectangle of values. Its Value() tells what was written.
    TXLSCellsSource Argument(int index) const {
        if (index < 0 || index >= ArgCount())
            throw EError("Index out of range");
        return {FArgs[index], FReader};
    }

    TValue Result = errName;

private:
    std::span<const TValue> FArgs;
    TCellReader& FReader;
};

using TUserFunctionEvent = std::function<void(const QString& name, TXLSUserFuncData& data)>;
