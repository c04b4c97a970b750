#pragma once

#include "spreadsheet/model/book/PackagePart.h"

#include <map>
#include <vector>

/// A part of the package that no reader took, with its relationship type, its name and its content type.
struct TXLSSavedFileData {
    QString Type_;
    QString Target;
    QString Content;
    TPackedZipEntry Data;
};

using TXLSSavedFileDataList = std::vector<TXLSSavedFileData>;

struct TXLSSavedFileDataSheet {
    TXLSSavedFileDataList SheetData;
    TXLSSavedFileDataList TableData;
};

/// What an .xlsx package holds beyond the model.
struct TXc12FileData {
    TXc12PackagePart DocPropsCore;
    TXLSSavedFileDataList SavedRoot;
    TXLSSavedFileDataList SavedWorkbook;
    std::map<QString, TXLSSavedFileDataSheet> SavedSheets; ///< By the sheet's relationship id.

    /// The content of the workbook's saved part of that name; nothing when there is none.
    std::optional<QByteArray> StreamByName(const QString& name) const {
        const auto saved = std::ranges::find(SavedWorkbook, name, &TXLSSavedFileData::Target);
        return saved == SavedWorkbook.end() ? std::nullopt : std::optional(saved->Data.Read());
    }
};
