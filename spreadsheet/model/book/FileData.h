#pragma once

#include <QString>
#include <map>
#include <vector>

/// A part of the package that no reader took: its relationship type, its name and its content type.
struct TXLSSavedFileData {
    QString Type_;
    QString Target;
    QString Content;
};

using TXLSSavedFileDataList = std::vector<TXLSSavedFileData>;

struct TXLSSavedFileDataSheet {
    TXLSSavedFileDataList SheetData;
    TXLSSavedFileDataList TableData;
};

/// What an .xlsx package holds beyond the model. Only the names are kept; the engine reads a part when asked.
struct TXc12FileData {
    QString DocPropsCore;
    TXLSSavedFileDataList SavedRoot;
    TXLSSavedFileDataList SavedWorkbook;
    std::map<QString, TXLSSavedFileDataSheet> SavedSheets; ///< By the sheet's relationship id.
};
