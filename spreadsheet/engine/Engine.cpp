#include "spreadsheet/engine/Engine.h"

#include "base/MappedFile.h"
#include "base/ZipReader.h"
#include "spreadsheet/engine/EmptyWorkbook97.h"
#include "spreadsheet/engine/transfer/Csv.h"
#include "spreadsheet/engine/transfer/ExportHtml.h"

#include <QFileInfo>

namespace {

constexpr int MaxNewSheets = 255;

bool HasExtension(const QString& filename, QStringView extension) {
    return filename.endsWith(extension, Qt::CaseInsensitive);
}

} // namespace

void TZEZAridErozoZE5::Clear(int sheetCount) {
    ClearCells();
    while (Count() < std::min(sheetCount, MaxNewSheets))
        Add();
}

void TZEZAridErozoZE5::Open(const QString& filename) {
    if (!HasExtension(filename, u".csv"))
        return LoadFromFile(filename);
    Manager().Filename = filename;
    Load(xvExcel2007, [&] { ImportCSVFile(Add(), filename); });
}

void TZEZAridErozoZE5::SaveSheetAs(int sheetIndex, const QString& filename) {
    if (HasExtension(filename, u".csv"))
        return ExportCSVFile((*this)[sheetIndex], filename);
    if (!HasExtension(filename, u".html") && !HasExtension(filename, u".htm"))
        throw EFileError("A sheet can be saved only as CSV or HTML.");
    TXLSExportHTML5 exporter(*this);
    exporter.Filename = filename;
    exporter.Sheets = {sheetIndex};
    exporter.Write();
}

void TZEZAridErozoZE5::LoadFromFile(const QString& filename) {
    const TMappedFile file(filename);
    Manager().Filename = filename;
    if (HasExtension(filename, u".xls") || HasExtension(filename, u".xlm"))
        LoadFromStream97(file.Bytes());
    else
        LoadFromStream(file.Bytes());
}

void TZEZAridErozoZE5::LoadFromStream(TBytes bytes, bool autoDetect) {
    if (autoDetect && !TZipReader::HasSignature(bytes))
        return LoadFromStream97(bytes);
    Load(xvExcel2007, [&] { ReadXLSX(bytes, Manager(), Formulas()); });
}

void TZEZAridErozoZE5::LoadFromStream97(TBytes bytes) {
    Load(xvExcel97, [&] { FBIFF = ReadXLS(bytes, Manager(), ReadOptions); });
}

// A sheet that the reader could not read at all is skipped, and formulas that refer to it find #REF!.
void TZEZAridErozoZE5::DropLostSheets() {
    for (int index = Count() - 1; index >= 0 && Count() > 1; --index)
        if (Manager().LeftOut.contains((*this)[index].Name()) && (*this)[index].IsEmpty())
            Delete(index);
}

void TZEZAridErozoZE5::ResolveLinks() {
    if (Manager().Filename.isEmpty())
        return;
    const QString folder = QFileInfo(Manager().Filename).absolutePath();
    for (int index = 0; index < Manager().Worksheets.Count(); ++index)
        for (TXc12Hyperlink& link : Manager().Worksheets[index].Hyperlinks)
            link.ResolveAgainst(folder);
}

// A calculation that fails leaves what the file stored, which is still worth showing.
void TZEZAridErozoZE5::CalculateLoaded() {
    try {
        Formulas().Calculate(true);
    } catch (const EError& error) {
        Errors().Message("The workbook was not calculated: " + error.Message());
    }
}

bool TZEZAridErozoZE5::AsksForCalculation() const {
    const TXc12Manager& manager = Manager();
    if (manager.DirectRead)
        return false;
    if (manager.ResultsMissing || manager.Workbook.CalcPr.FullCalcOnLoad)
        return true;
    for (int index = 0; index < manager.Worksheets.Count(); ++index)
        if (manager.Worksheets[index].SheetCalcPr.FullCalcOnLoad)
            return true;
    return false;
}

void TZEZAridErozoZE5::SetVersion(TExcelVersion version) {
    if (version == Version())
        return;
    if (version != xvExcel97) {
        FBIFF.reset();
        Manager().Version = xvExcel2007;
        return;
    }
    if (Count() > 1 || (Count() == 1 && !(*this)[0].IsEmpty()))
        Errors().Warning({}, TXLSMessage::WorkbookNotEmpty);
    Clear(0);
    Manager().Version = xvExcel97;
    FBIFF = NewXLS(Manager());
    FillEmptyWorkbook97(*this);
}

void TZEZAridErozoZE5::Load(TExcelVersion version, const std::function<void()>& read) {
    Clear(0);
    Manager().Version = version;
    try {
        read();
        if (Manager().Worksheets.Count() == 0)
            throw EFormatError("The workbook has no sheet.");
        AfterRead();
        DropLostSheets();
        ResolveLinks();
        if (AsksForCalculation())
            CalculateLoaded();
    } catch (...) {
        Clear(1);
        throw;
    }
}
