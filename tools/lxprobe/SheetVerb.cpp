#include "spreadsheet/engine/Engine.h"
#include "tools/lxprobe/Verbs.h"

#include <QLocale>

namespace {

constexpr qsizetype FlushSize = 64 * 1024;

// A JSON document per cell would take longer than loading and calculating the workbook.
QByteArray JsonString(const QString& text) {
    QByteArray json = "\"";
    for (char c : text.toUtf8()) {
        if (c == '"' || c == '\\' || uint8_t(c) < ' ')
            json += "\\u00" + QByteArray(1, c).toHex();
        else
            json += c;
    }
    return json + '"';
}

QByteArray JsonValue(const TXLSCellMMU& cells, const TXLSCellItem& cell) {
    if (cell.IsNumber() && std::isfinite(cell.Float()))
        return QByteArray::number(cell.Float(), 'g', QLocale::FloatingPointShortest);
    if (cell.ValueType() == xctBoolean)
        return cell.Boolean() ? "true" : "false";
    if (cell.ValueType() == xctString)
        return JsonString(cells.GetString(cell).toString());
    return "{\"error\": " + JsonString(CellErrorToText(cell.IsNumber() ? errNum : cell.Error())) + '}';
}

void PrintCells(const TXLSWorksheet& sheet) {
    const QByteArray start = "{\"sheet\": " + JsonString(sheet.Name());
    QByteArray lines;
    sheet.MMUCells().ForEachCell(TXLSCellArea::OfSheet(), [&](int row, const TXLSCellItem& cell) {
        if (cell.CellType() == xctBlank)
            return;
        lines += start + ", \"cell\": " + JsonString(ColRowToRefStr(cell.Col(), row)) +
                 ", \"value\": " + JsonValue(sheet.MMUCells(), cell) +
                 ", \"text\": " + JsonString(sheet.GetFormatString(cell, row).Text);
        if (cell.IsFormula())
            lines += ", \"formula\": " + JsonString(sheet.GetAsFormula(cell.Col(), row));
        lines += "}\n";
        if (lines.size() >= FlushSize)
            Print(std::exchange(lines, {}));
    });
    Print(lines);
}

} // namespace

void RunSheet(const QStringList& arguments) {
    TZEZAridErozoZE5 workbook;
    workbook.Open(arguments[0]);
    if (arguments.contains("--recalc"))
        workbook.Calculate();
    for (int index = 0; index < workbook.Count(); ++index)
        PrintCells(workbook[index]);
}

void SaveSheet(const QString& filePath, const QString& outPath) {
    TZEZAridErozoZE5 workbook;
    workbook.Open(filePath);
    workbook.SaveSheetAs(0, outPath);
}
