#include "base/ByteReader.h"
#include "fuzz/spreadsheet/PackageFrame.h"
#include "fuzz/support/Bundles.h"
#include "fuzz/support/FuzzTarget.h"
#include "spreadsheet/biff/BIFF5.h"
#include "spreadsheet/drawingml/XPGDocXLSXChart.h"
#include "spreadsheet/engine/Engine.h"
#include "spreadsheet/engine/transfer/Csv.h"
#include "spreadsheet/formula/biff/BiffTranslator.h"

namespace {

void ShowCells(const TXLSWorksheet& sheet) {
    sheet.MMUCells().ForEachCell(TXLSCellArea::OfSheet(), [&](int row, const TXLSCellItem& cell) {
        sheet.GetFormatString(cell, row);
        if (cell.IsFormula())
            Attempt([&] { sheet.GetAsFormula(cell.Col(), row); });
    });
}

/// Charts and pictures are read only when they are asked for, so a target that never asks would never reach them.
void OpenObjects(const TXLSWorkbook& workbook, const TXLSWorksheet& sheet) {
    const TXLSDrawing drawing = sheet.Drawing();
    for (const TXLSDrawingObject& object : drawing.Objects()) {
        if (object.Chart) {
            object.Chart->ChartSpace();
            object.Chart->Style();
            object.Chart->Colors();
            object.Chart->FirstBarSeries();
        }
        if (const TXc12GraphicImage* picture = drawing.PictureOf(object))
            picture->Image();
    }
    if (const Biff::TBIFF5* book = workbook.BIFF())
        for (const Biff::TMSOPicture& picture : book->MSOPictures.Pictures)
            Attempt([&] { picture.Picture(); });
}

void ReadWorkbook(TBytes input) {
    TZEZAridErozoZE5 workbook;
    workbook.LoadFromStream(input);
    for (int index = 0; index < workbook.Count(); ++index) {
        ShowCells(workbook[index]);
        OpenObjects(workbook, workbook[index]);
    }
    workbook.CompileFormulas();
}

void ReadPackage(TBytes bundle) {
    ReadWorkbook(AsBytes(BundleAsZip(bundle)));
}

void ReadPart(const std::string& path, TBytes content) {
    ReadPackage(AsBytes(std::string(PackageFrame).append("\n@@part " + path + '\n').append(AsText(content))));
}

void ReadCsv(TBytes input) {
    TZEZAridErozoZE5 workbook;
    ImportCSVLines(workbook[0], AsText(input));
    ShowCells(workbook[0]);
}

/// Gives the tokens some cells of each type to work on.
void RunTokens(TXLSWorkbook& workbook, const QByteArray& tokens) {
    constexpr TXLSCellRef Place = {5, 5};
    ImportCSVLines(workbook[0], "1,2.5,-3\n4,text,TRUE\n1e300,,0\n");
    Attempt([&] { workbook.Formulas().DecodeFormula(AsBytes(tokens), 0); });
    workbook.Formulas().EvaluateFormula(AsBytes(tokens), 0, Place, Place);
}

void ReadFormulaText(TBytes input) {
    TZEZAridErozoZE5 workbook;
    const QString text = QString::fromUtf8(ToByteArray(input));
    workbook.Formulas().FindReferences(text, 0);
    RunTokens(workbook, workbook.Formulas().EncodeFormula(text, 0));
}

/// The input is the end of a FORMULA record: the size of the tokens, the tokens, and their array constants.
void ReadFormulaTokens(TBytes input) {
    TByteReader in(input);
    const TBytes tokens = in.Bytes(in.U16());
    const TBytes extra = input.subspan(sizeof(uint16_t) + tokens.size());
    TZEZAridErozoZE5 workbook;
    for (const bool isBiff8 : {true, false})
        Attempt([&] { RunTokens(workbook, TranslateBiffFormula(tokens, extra, {workbook.Manager(), isBiff8})); });
}

/// The input is a number's eight bytes, and then the mask.
void ReadMask(TBytes input) {
    static const TXLSLocale locale;
    const double number = TByteReader(input).F64();
    const TExcelMask mask(QString::fromUtf8(ToByteArray(input.subspan(sizeof number))), locale);
    for (const double value : {number, 0.0, -0.5, 45366.75, 1e300})
        mask.FormatNumber(value);
    mask.FormatText(QStringLiteral("text"));
}

} // namespace

std::vector<TFuzzTarget> FuzzTargets() {
    return {
        {"xls", ReadWorkbook},
        {"xlsx", ReadPackage},
        {"xlsx_sheet", [](TBytes input) { ReadPart("sheet.xml", input); }},
        {"xlsx_styles", [](TBytes input) { ReadPart("styles.xml", input); }},
        {"xlsx_drawing", [](TBytes input) { ReadPart("drawing.xml", input); }},
        {"xlsx_chart", [](TBytes input) { ReadPart("chart.xml", input); }},
        {"csv", ReadCsv},
        {"formula_text", ReadFormulaText},
        {"formula_tokens", ReadFormulaTokens},
        {"mask", ReadMask},
    };
}
