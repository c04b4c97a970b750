#include "spreadsheet/biff/BIFF5.h"

#include "spreadsheet/biff/reading/XLSReadII.h"
#include "spreadsheet/biff/records/Tolerance.h"
#include "spreadsheet/formula/FormulaHandler.h"
#include "spreadsheet/formula/biff/BiffEncoder.h"

namespace Biff {

namespace {

constexpr int FileSharingSize = 6;

// Streams that share their sectors could make a small file fill the memory, hence the budget.
void CopyStorage(const TCompoundFile& file, const TCompoundEntry& source, const TCompoundEntry* except,
                 TCompoundStorage& target, uint64_t& budget) {
    target.ClassId = source.ClassId;
    for (const TCompoundEntry* child : source.Children) {
        if (child->IsStorage) {
            CopyStorage(file, *child, except, target.AddStorage(child->Name), budget);
        } else if (child != except && child->Size <= budget) {
            budget -= child->Size;
            ReadIfSound([&] { target.AddStream(child->Name, file.Read(*child)); });
        }
    }
}

} // namespace

void TBIFF5::LoadFromStream(TBytes file) {
    Clear();
    try {
        TXLSStream stream(OpenStorageRead(file));
        TBiffFormulaContext formulas{FManager};
        TXLSReadII({FManager, *this, stream, formulas}).Read();
    } catch (...) {
        Clear();
        throw;
    }
}

QByteArray TBIFF5::OpenStorageRead(TBytes file) {
    if (!TCompoundFile::HasSignature(file))
        return ToByteArray(file);
    const TCompoundFile storage(file);
    const TCompoundEntry& stream = FindWorkbookStream(storage);
    Version = storage.Root().Find(u"Workbook") ? xvExcel97 : xvExcel50;
    uint64_t budget = file.size();
    CopyStorage(storage, storage.Root(), &stream, ExtraObjects, budget);
    return storage.Read(stream);
}

QByteArray TBIFF5::EncodeFormula(QStringView formula, int sheet) const {
    const QByteArray tokens = TXLSFormulaHandler(FManager).EncodeUserFormula(formula, sheet);
    if (tokens.isEmpty())
        throw EError("Error in formula");
    return EncodeBiffFormula(AsBytes(tokens), FManager);
}

void TBIFF5::InsertSheet(int index, const QString& name) {
    TSheet& sheet = **Sheets.insert(Sheets.begin() + index, std::make_unique<TSheet>());
    sheet.Name = name;
    sheet.SheetIndex = -1;
}

void TBIFF5::DeleteSheet(int index) {
    ClearDrawing(index);
    Sheets.erase(Sheets.begin() + index);
}

void TBIFF5::ClearDrawing(int sheet) {
    GetSheet(sheet).ClearDrawing(MSOPictures);
}

void TBIFF5::AddPicture(int sheet, TMSOPicture picture, const TMSOObjCLIENTANCHOR& anchor) {
    TSheet& owner = GetSheet(sheet);
    picture.RefCount = 1;
    const QString name = MSOPictures.Add(std::move(picture)).Name;
    TShape& shape = owner.EscherDrawing.AddShape(TShape::PictureFrame, anchor, MSOPictures);
    shape.OPT.AddBlipId(int(MSOPictures.Pictures.size()));
    owner.DrawingObjects.Pictures.push_back({name, &shape});
}

TSheet* TBIFF5::SheetByName(const QString& name) const {
    for (const auto& sheet : Sheets)
        if (sheet->Name.compare(name, Qt::CaseInsensitive) == 0)
            return sheet.get();
    return nullptr;
}

void TBIFF5::SetRecomendReadOnly(bool recommended) {
    if (FILESHARING.size() < 2)
        FILESHARING = QByteArray(FileSharingSize, 0);
    FILESHARING[0] = recommended;
    if (FILESHARING.count('\0') == FILESHARING.size())
        FILESHARING.clear();
}

int TBIFF5::GlobalWord(TRecId id) const {
    const TRawRecord* record = Records.FindRecord(id);
    return record && record->Body.size() >= 2 ? record->Reader().U16() : 0;
}

} // namespace Biff
