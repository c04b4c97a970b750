// A cell edited again and again must leave the workbook's tables and the process's memory as they were; and what the
// cell store costs to fill, with numbers, texts and formulas.

#include "base/Errors.h"
#include "spreadsheet/engine/Engine.h"

#include <QFile>
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

constexpr int Edits = 1'000'000;

/// The peak resident memory of the process since the last reset, in bytes.
double PeakMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024;
    return 0;
}

/// Starts a new peak of the resident memory, so that each benchmark measures its own.
double ResetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        clear.write("5");
    clear.close();
    return PeakMemory();
}

/// Reports what the tables hold and how far the peak memory rose during the edits.
void Report(benchmark::State& state, const TXLSWorkbook& book, double peakBefore) {
    const TXc12Manager& manager = book.Manager();
    state.counters["strings"] = manager.SST.TotalCount();
    state.counters["text_bytes"] = benchmark::Counter(double(manager.SST.TextMemory()), benchmark::Counter::kDefaults,
                                                      benchmark::Counter::kIs1024);
    state.counters["xfs"] = manager.StyleSheet.XFs.Count();
    state.counters["fonts"] = manager.StyleSheet.Fonts.Count();
    state.counters["fills"] = manager.StyleSheet.Fills.Count();
    state.counters["number_formats"] = manager.StyleSheet.NumFmts.ReleasableCount();
    state.counters["peak_growth"] =
        benchmark::Counter(PeakMemory() - peakBefore, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
}

// A new text each time, as when somebody types a list of names into one cell.
void NewTextInOneCell(benchmark::State& state) {
    TZEZAridErozoZE5 book;
    TXLSWorksheet& sheet = book[0];
    sheet.SetAsString(1, 0, QStringLiteral("A neighbour that keeps its text"));
    const double peakBefore = ResetPeakMemory();
    for (auto _ : state)
        for (int edit = 0; edit < Edits; ++edit)
            sheet.SetAsString(0, 0, QStringLiteral("Entry number %1").arg(edit));
    Report(state, book, peakBefore);
}

// Text and numbers by turns, so that each text loses its last use.
void TextAndNumbersInOneCell(benchmark::State& state) {
    TZEZAridErozoZE5 book;
    TXLSWorksheet& sheet = book[0];
    const double peakBefore = ResetPeakMemory();
    for (auto _ : state) {
        for (int edit = 0; edit < Edits; ++edit) {
            if (edit % 2)
                sheet.SetAsFloat(0, 0, edit);
            else
                sheet.SetAsString(0, 0, QString::number(edit) + QStringLiteral(" units"));
        }
    }
    Report(state, book, peakBefore);
}

/// Applies a million formats to one cell, each changed by `change` for its edit.
template <typename TChange> void FormatOneCell(benchmark::State& state, TChange change) {
    TZEZAridErozoZE5 book;
    TXLSWorksheet& sheet = book[0];
    sheet.SetAsFloat(0, 0, 1);
    TXLSCmdFormat& format = book.CmdFormat();
    const double peakBefore = ResetPeakMemory();
    for (auto _ : state) {
        for (int edit = 0; edit < Edits; ++edit) {
            format.BeginEdit(&sheet);
            change(format, edit);
            try {
                format.Apply(0, 0);
            } catch (const EError& error) {
                Report(state, book, peakBefore);
                const std::string message = QStringLiteral("Edit %1: %2").arg(edit).arg(error.Message()).toStdString();
                state.SkipWithError(message.c_str());
                return;
            }
        }
    }
    Report(state, book, peakBefore);
}

// A new fill each time, as when somebody tries colours on one cell.
void NewFillOnOneCell(benchmark::State& state) {
    FormatOneCell(
        state, [](TXLSCmdFormat& format, int edit) { format.Fill.BackgroundColor.SetRGB(uint32_t(edit) & 0xFFFFFF); });
}

// A new font each time, as when somebody tries sizes on one cell.
void NewFontOnOneCell(benchmark::State& state) {
    FormatOneCell(state, [](TXLSCmdFormat& format, int edit) { format.Font.Size = 1 + edit / 1000.0; });
}

// A new number format each time, as when somebody tries units on one cell.
void NewNumberFormatOnOneCell(benchmark::State& state) {
    FormatOneCell(
        state, [](TXLSCmdFormat& format, int edit) { format.NumberFormat = QStringLiteral("0.00\" #%1\"").arg(edit); });
}

// A million numbers, row by row, then read back: the size and the speed of the cell store itself.
void FillAndReadAMillionNumbers(benchmark::State& state) {
    constexpr int Columns = 20;
    const double peakBefore = ResetPeakMemory();
    double total = 0;
    for (auto _ : state) {
        TXc12DataSST strings;
        TXLSCellMMU cells(strings);
        for (int row = 0; row < Edits / Columns; ++row)
            for (int col = 0; col < Columns; ++col)
                cells.StoreFloat(col, row, col % 3, row + col / 8.0);
        cells.ForEachCell(TXLSCellArea::OfSheet(), [&](int, const TXLSCellItem& cell) { total += cell.Float(); });
        state.counters["bytes_per_cell"] = (PeakMemory() - peakBefore) / Edits;
        state.counters["store_bytes_per_cell"] = double(cells.MemoryUsed()) / Edits;
    }
    benchmark::DoNotOptimize(total);
}

// A million different short texts, as a list of codes or names brings, then read back: what each text costs.
void FillAndReadAMillionTexts(benchmark::State& state) {
    constexpr int Columns = 10;
    const double peakBefore = ResetPeakMemory();
    qsizetype total = 0;
    for (auto _ : state) {
        TXc12DataSST strings;
        TXLSCellMMU cells(strings);
        for (int row = 0; row < Edits / Columns; ++row)
            for (int col = 0; col < Columns; ++col)
                cells.StoreString(col, row, 0, QStringLiteral("t%1-%2").arg(row).arg(col));
        cells.ForEachCell(TXLSCellArea::OfSheet(),
                          [&](int, const TXLSCellItem& cell) { total += cells.GetString(cell).size(); });
        state.counters["bytes_per_cell"] = (PeakMemory() - peakBefore) / Edits;
        state.counters["store_bytes_per_cell"] = double(cells.MemoryUsed()) / Edits;
        state.counters["text_bytes"] = benchmark::Counter(double(strings.TextMemory()), benchmark::Counter::kDefaults,
                                                          benchmark::Counter::kIs1024);
    }
    benchmark::DoNotOptimize(total);
}

/// The bytes that the heap has handed out and not yet been given back.
double HeapInUse() {
    return double(mallinfo2().uordblks);
}

// 200,000 formulas =A1+1, each with tokens of its own as a file's shared formula gives them, then read back; beside
// the same cells as numbers: what a formula cell costs, and how much more than a number.
void FillAndReadFormulas(benchmark::State& state) {
    constexpr int Formulas = 200'000;
    constexpr int Columns = 10;
    TZEZAridErozoZE5 book;
    const QByteArray ptgs = book.Formulas().EncodeUserFormula(QStringLiteral("A1+1"), 0);
    double total = 0;
    for (auto _ : state) {
        TXc12DataSST strings;
        double heapBefore = HeapInUse();
        auto numbers = std::make_unique<TXLSCellMMU>(strings);
        for (int row = 0; row < Formulas / Columns; ++row)
            for (int col = 0; col < Columns; ++col)
                numbers->StoreFloat(col, row, 0, row + 1);
        const double numberBytes = HeapInUse() - heapBefore;
        numbers.reset();

        const double peakBefore = ResetPeakMemory();
        heapBefore = HeapInUse();
        TXLSCellMMU cells(strings);
        for (int row = 0; row < Formulas / Columns; ++row)
            for (int col = 0; col < Columns; ++col)
                cells.StoreFormula(col, row, 0, {.Ptgs = QByteArray(ptgs.constData(), ptgs.size())}, double(row + 1));
        const double formulaBytes = HeapInUse() - heapBefore;
        int64_t formulaCells = 0;
        cells.ForEachCell(TXLSCellArea::OfSheet(), [&](int, const TXLSCellItem& cell) {
            formulaCells += cell.IsFormula() && cells.GetFormula(cell)->IsCompiled();
            total += cell.Float();
        });
        state.counters["formula_cells"] = double(formulaCells);
        state.counters["bytes_per_formula_cell"] = formulaBytes / Formulas;
        state.counters["bytes_per_number_cell"] = numberBytes / Formulas;
        state.counters["over_numbers"] =
            benchmark::Counter(formulaBytes - numberBytes, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
        state.counters["peak_growth"] =
            benchmark::Counter(PeakMemory() - peakBefore, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    }
    benchmark::DoNotOptimize(total);
}

// A million rows with a height of their own and no cells: what a row costs by itself.
void FillAMillionRowHeaders(benchmark::State& state) {
    const double peakBefore = ResetPeakMemory();
    for (auto _ : state) {
        TXc12DataSST strings;
        TXLSCellMMU cells(strings);
        for (int row = 0; row < Edits; ++row)
            cells.SetRow(row, {.Height = 400});
        state.counters["bytes_per_row"] = (PeakMemory() - peakBefore) / Edits;
        state.counters["store_bytes_per_row"] = double(cells.MemoryUsed()) / Edits;
    }
}

/// Fills `rows` rows of `columns` numbers each, left to right.
void FillRows(TXLSCellMMU& cells, int rows, int columns) {
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < columns; ++col)
            cells.StoreFloat(col, row, 0, col % 100);
}

// Every cell of a full row given a style, one by one, as when a format is applied to a row cell by cell.
void StyleAFullRowCellByCell(benchmark::State& state) {
    TXc12DataSST strings;
    TXLSCellMMU cells(strings);
    FillRows(cells, 1, XLSMaxCol + 1);
    for (auto _ : state)
        for (int col = 0; col <= XLSMaxCol; ++col)
            cells.SetStyle(col, 0, 1 + col % 2);
}

// A text typed into the middle of each of 10,000 rows of 1,000 numbers, one row after another.
void TypeDownAColumnOfWideRows(benchmark::State& state) {
    TXc12DataSST strings;
    TXLSCellMMU cells(strings);
    FillRows(cells, 10'000, 1'000);
    for (auto _ : state)
        for (int row = 0; row < 10'000; ++row)
            cells.StoreString(500, row, 0, u"typed");
}

// A block of 100 by 100 texts pasted cell by cell over wide rows of numbers, then cleared cell by cell.
void PasteAndClearABlockInWideRows(benchmark::State& state) {
    TXc12DataSST strings;
    TXLSCellMMU cells(strings);
    FillRows(cells, 100, 4'000);
    for (auto _ : state) {
        for (int row = 0; row < 100; ++row)
            for (int col = 1'000; col < 1'100; ++col)
                cells.StoreString(col, row, 0, u"pasted");
        for (int row = 0; row < 100; ++row)
            for (int col = 1'000; col < 1'100; ++col)
                cells.ClearCell(col, row);
    }
}

// Every cell of a full row deleted from the right, as when a row is cleared with the key held down.
void DeleteAFullRowFromTheRight(benchmark::State& state) {
    TXc12DataSST strings;
    TXLSCellMMU cells(strings);
    for (auto _ : state) {
        state.PauseTiming();
        FillRows(cells, 1, XLSMaxCol + 1);
        state.ResumeTiming();
        for (int col = XLSMaxCol; col >= 0; --col)
            cells.DeleteCell(col, 0);
    }
}

// The contents of a block of 1,000 by 1,000 numbers cleared as the Delete key does, and a block of a sheet of such
// rows copied onto another.
void ClearAndCopyBlocksOfWideRows(benchmark::State& state) {
    TZEZAridErozoZE5 book;
    book.Add();
    TXLSWorksheet& source = book[0];
    TXLSWorksheet& sheet = book[1];
    FillRows(source.Xc12Sheet().Cells, 1'000, 2'000);
    FillRows(sheet.Xc12Sheet().Cells, 1'000, 2'000);
    for (auto _ : state) {
        sheet.Edit().DeleteCells({500, 0, 1'499, 999}, {xdoCellValues});
        sheet.Edit().CopyCells(source, {0, 0, 499, 999}, {1'000, 0});
    }
}

} // namespace

BENCHMARK(FillAndReadAMillionNumbers)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FillAndReadAMillionTexts)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FillAndReadFormulas)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FillAMillionRowHeaders)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(StyleAFullRowCellByCell)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TypeDownAColumnOfWideRows)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PasteAndClearABlockInWideRows)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteAFullRowFromTheRight)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ClearAndCopyBlocksOfWideRows)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(NewTextInOneCell)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TextAndNumbersInOneCell)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(NewFillOnOneCell)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(NewFontOnOneCell)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(NewNumberFormatOnOneCell)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
