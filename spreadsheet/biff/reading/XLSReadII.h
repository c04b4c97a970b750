#pragma once

#include "spreadsheet/biff/reading/CellReader.h"
#include "spreadsheet/biff/reading/NameReader.h"
#include "spreadsheet/biff/reading/PivotTables.h"
#include "spreadsheet/biff/reading/StyleReader.h"

namespace Biff {

/// Walks the substreams of a workbook, and hands each record to the reader of its kind.
class TXLSReadII {
public:
    explicit TXLSReadII(const TReadContext& context)
        : FContext(context), FStyles(FContext), FNames(FContext), FPivotTables(FContext) {}

    /// Throws EFormatError when the file is no workbook, its globals are damaged, or no sheet can be read. A damaged
    /// sheet is named among what was left out, and loses its cells unless the damage follows them.
    void Read();

private:
    struct TBoundSheet {
        uint32_t Offset = 0;
        QString Name;
        int Position = -1; ///< In the model, which has no chart sheets and no modules.
        bool IsChart = false;
    };

    struct TOpenSheet;

    void DetectVersion(const TRecord& bof);
    void ReadGlobals(const TRecord& bof);
    void ReadSheets();
    void ReadChartSheet(const TRecord& bof, int index);
    void ReadWorksheet(const TRecord& bof, int position);
    void LoseSheet(int position, const QString& reason);
    void LeaveOut(const TXc12DataWorksheet& sheet, const QString& reason);
    void ReadSubstream(const TRecord& bof, TOpenSheet* sheet);
    void ReportProgress();
    void Dispatch(const TRecord& record, TOpenSheet* sheet);
    bool ReadStructure(const TRecord& record);
    bool ReadSheetObject(const TRecord& record, TOpenSheet& sheet);
    void ReadBoundSheet(TByteReader in);
    int AddSheet(const QString& name, int visibility);
    void Decrypt(const TRecord& filePass);
    void FinishDrawing(TOpenSheet& sheet);

    TReadContext FContext;
    TStyleReader FStyles;
    TNameReader FNames;
    TPivotTableReader FPivotTables;
    std::vector<TBoundSheet> FBoundsheets;
    QByteArray FDrawingGroup;
    int FLostSheets = 0;
    uint64_t FSheetEnd = UINT64_MAX; ///< Where the next sheet begins, which the one being read must not run into.
    int64_t FRecordCount = 0;
    uint64_t FNextProgress = 0; ///< The position at which another percent is done.
    bool FIsEncrypted = false;
};

} // namespace Biff
