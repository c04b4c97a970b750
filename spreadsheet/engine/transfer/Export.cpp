#include "spreadsheet/engine/transfer/Export.h"

#include "base/AtomicFile.h"
#include "spreadsheet/engine/Workbook.h"

#include <QDir>
#include <QRegularExpression>

namespace {

/// How many empty cells are written without question.
constexpr int64_t EmptyCellAllowance = 4'000'000;

/// How many cells may be written for each stored one beyond that.
constexpr int64_t CellsPerStoredCell = 64;

constexpr int ProgressSteps = 1000;

std::vector<int> MarkedLines(const std::vector<bool>& marks, int first, int last, bool all) {
    std::vector<int> lines;
    for (int line = first; line <= last; ++line)
        if (all || marks[line])
            lines.push_back(line);
    return lines;
}

} // namespace

void TXLSExport5::Write() {
    if (Filename.isEmpty())
        return FWorkbook.Errors().Error("export HTML", TXLSMessage::FilenameMissing);
    if (!Options.Has(xeoSeparateFiles))
        return ExportToFile(Filename, SelectedSheets());
    static const QRegularExpression unsafe(R"([/\\\x00-\x1F]|^\.)");
    const QDir folder = Directory.isEmpty() ? QFileInfo(Filename).dir() : QDir(Directory);
    for (int sheet : SelectedSheets())
        ExportToFile(folder.filePath(QString(FWorkbook[sheet].Name()).replace(unsafe, "_") + u'.' + FileExtension),
                     {sheet});
}

void TXLSExport5::SaveToStream(QIODevice& stream) {
    FCurrFilename.clear();
    ExportSheets(stream, SelectedSheets());
}

void TXLSExport5::WriteLine(const QString& line) {
    if (FStream->write(line.toUtf8() + "\r\n") < 0)
        throw EFileError(FStream->errorString());
}

std::vector<int> TXLSExport5::SelectedSheets() const {
    std::vector<int> selected;
    for (int sheet = 0; sheet < FWorkbook.Count(); ++sheet)
        if (Sheets.empty() || std::ranges::count(Sheets, sheet))
            selected.push_back(sheet);
    return selected;
}

void TXLSExport5::ExportToFile(const QString& filename, std::vector<int> sheets) {
    FCurrFilename = filename;
    TAtomicFile file(filename);
    try {
        ExportSheets(file.Device(), std::move(sheets));
    } catch (const EFileError&) {
        file.Fail();
    }
    file.Commit();
}

void TXLSExport5::ExportSheets(QIODevice& stream, std::vector<int> sheets) {
    FStream = &stream;
    FCurrSheets = std::move(sheets);
    TXc12Manager& manager = FWorkbook.Manager();
    manager.BeginProgress(xptExport, int64_t(FCurrSheets.size()) * ProgressSteps);
    BeginExport();
    for (size_t done = 0; done < FCurrSheets.size(); ++done) {
        FSheet = &FWorkbook[FCurrSheets[done]];
        ChooseLines();
        BeginSheet();
        for (size_t i = 0; i < FRows.size(); ++i) {
            if (i % (FRows.size() / ProgressSteps + 1) == 0)
                manager.WorkProgress(int64_t(done * ProgressSteps + i * ProgressSteps / FRows.size()));
            BeginRow(FRows[i]);
            for (int col : FCols)
                WriteCell(col, FRows[i]);
            EndRow();
        }
        EndSheet();
    }
    EndExport();
    manager.EndProgress();
}

void TXLSExport5::ChooseLines() {
    std::vector<bool> usedCols(XLSMaxCol + 1), usedRows(XLSMaxRow + 1);
    TXLSCellArea used = FSheet->Dimension();
    int64_t stored = 0;
    FSheet->MMUCells().ForEachCell(used, [&](int row, const TXLSCellItem& cell) {
        ++stored;
        if (cell.CellType() != xctBlank)
            usedCols[cell.Col()] = usedRows[row] = true;
    });
    for (const auto& [col, row] : ExtraCells(*FSheet)) {
        if (ValidCellRef(col, row)) {
            usedCols[col] = usedRows[row] = true;
            used = UnionCellAreas(used, TXLSCellArea::OfCell(col, row));
        }
    }
    const auto bound = [](int given, int usual) { return given >= 0 ? given : usual; };
    const TXLSCellArea area = ClipAreaToSheet({bound(Area.Col1, Options.Has(xeoIncludeEmptyLeftCols) ? 0 : used.Col1),
                                               bound(Area.Row1, Options.Has(xeoIncludeEmptyTopRows) ? 0 : used.Row1),
                                               bound(Area.Col2, used.Col2), bound(Area.Row2, used.Row2)})
                                  .value_or(TXLSCellArea::OfCell(0, 0));
    const int64_t limit = EmptyCellAllowance + stored * CellsPerStoredCell;
    FCols = MarkedLines(usedCols, area.Col1, area.Col2, area.CellCount() <= limit);
    FRows = MarkedLines(usedRows, area.Row1, area.Row2, area.CellCount() <= limit);
    // What the sheet hides is left out, as on the printed page.
    std::erase_if(FCols, [&](int col) {
        const TXLSColumn column = FSheet->Columns()[col];
        return column.Hidden() || column.Width() == 0;
    });
    std::erase_if(FRows, [&](int row) {
        const TXLSRow line = FSheet->Rows()[row];
        return line.Hidden() || line.Height() == 0;
    });
    if (int64_t(FCols.size() * FRows.size()) > limit)
        throw EFileError("The sheet's cells lie too far apart to be exported as a table.");
}
