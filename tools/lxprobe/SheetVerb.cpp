#include "spreadsheet/engine/Engine.h"
#include "tools/lxprobe/Verbs.h"

#include <QLocale>
#include <cstdio>

namespace {

constexpr qsizetype FlushSize = 64 * 1024;

// A JSON document per cell would take longer than loading and calculating the workbook; so would a string made for
// each piece of a line.
void AppendJson(QByteArray& json, QStringView text) {
    const QByteArray utf8 = text.toUtf8();
    json += '"';
    qsizetype plain = 0;
    for (qsizetype at = 0; at < utf8.size(); ++at) {
        const auto c = uint8_t(utf8[at]);
        if (c != '"' && c != '\\' && c >= ' ')
            continue;
        json.append(utf8.constData() + plain, at - plain);
        const char escape[] = {'\\', 'u', '0', '0', "0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 15]};
        json.append(escape, sizeof escape);
        plain = at + 1;
    }
    json.append(utf8.constData() + plain, utf8.size() - plain);
    json += '"';
}

void AppendValue(QByteArray& json, const TXLSCellMMU& cells, const TXLSCellItem& cell) {
    if (cell.IsNumber() && std::isfinite(cell.Float())) {
        json += QByteArray::number(cell.Float(), 'g', QLocale::FloatingPointShortest);
    } else if (cell.ValueType() == xctBoolean) {
        json += cell.Boolean() ? "true" : "false";
    } else if (cell.ValueType() == xctString) {
        AppendJson(json, cells.GetString(cell).toString());
    } else {
        json += "{\"error\": ";
        AppendJson(json, CellErrorToText(cell.IsNumber() ? errNum : cell.Error()));
        json += '}';
    }
}

void PrintCells(const TXLSWorksheet& sheet) {
    QByteArray start = "{\"sheet\": ";
    AppendJson(start, sheet.Name());
    start += ", \"cell\": ";
    QByteArray lines;
    lines.reserve(FlushSize + 1024);
    sheet.MMUCells().ForEachCell(TXLSCellArea::OfSheet(), [&](int row, const TXLSCellItem& cell) {
        if (cell.CellType() == xctBlank)
            return;
        lines += start;
        AppendJson(lines, ColRowToRefStr(cell.Col(), row));
        lines += ", \"value\": ";
        AppendValue(lines, sheet.MMUCells(), cell);
        lines += ", \"text\": ";
        AppendJson(lines, sheet.GetFormatString(cell, row).Text);
        if (cell.IsFormula()) {
            lines += ", \"formula\": ";
            AppendJson(lines, sheet.GetAsFormula(cell.Col(), row));
        }
        lines += "}\n";
        if (lines.size() >= FlushSize) {
            Print(lines);
            lines.resize(0);
        }
    });
    Print(lines);
}

} // namespace

void RunSheet(const QStringList& arguments) {
    TZEZAridErozoZE5 workbook;
    workbook.Open(arguments[0]);
    // What the frame's notice names, for whoever compares what was read.
    for (const QString& part : workbook.Manager().LeftOut)
        std::fprintf(stderr, "%s\n", qUtf8Printable(XLSMessageText(TXLSMessage::DamagedPart, part)));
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
