#include "spreadsheet/biff/BIFF5.h"

#include "base/ByteWriter.h"
#include "base/MappedFile.h"
#include "spreadsheet/biff/reading/XLSReadII.h"
#include "spreadsheet/biff/records/Tolerance.h"
#include "spreadsheet/formula/biff/BiffEncoder.h"

#include <QScopedValueRollback>

namespace Biff {

namespace {

constexpr int FileSharingSize = 6;
constexpr int LastPaletteIndex = 65;

void CheckPaletteIndex(int index, int first) {
    if (index < first || index > LastPaletteIndex)
        throw EError("Palette index out of range");
}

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

void TBIFF5::Read() {
    LoadFromStream(TMappedFile(Filename).Bytes());
    OrigVersion = Version;
}

void TBIFF5::LoadFromStream(TBytes file) {
    Clear();
    try {
        const QScopedValueRollback reading(FIsReading, true);
        TXLSStream stream(OpenStorageRead(file));
        TBiffFormulaContext formulas{FManager};
        TXLSReadII({FManager, *this, stream, formulas}).Read();
    } catch (...) {
        Clear();
        throw;
    }
    if (FAborted)
        Abort();
    else if (AfterLoad)
        AfterLoad();
}

void TBIFF5::Clear() {
    static_cast<TWorkbookData&>(*this) = {};
    FAborted = false;
}

// The reader still uses the sheets, so they go once it has stopped.
void TBIFF5::Abort() {
    if (!FIsReading)
        Clear();
    FAborted = true;
}

QByteArray TBIFF5::OpenStorageRead(TBytes file) {
    if (!TCompoundFile::HasSignature(file))
        return ToByteArray(file);
    const TCompoundFile storage(file);
    // [MS-OFFCRYPTO] 2.3.4: a package saved with a password is a compound file of the encryption and the encrypted
    // package, which we do not decrypt.
    if (storage.Root().Find(u"EncryptedPackage") && storage.Root().Find(u"EncryptionInfo")) {
        FManager.Errors.Error({}, TXLSMessage::UnknownEncryption);
        throw EFormatError(XLSMessageText(TXLSMessage::UnknownEncryption));
    }
    const TCompoundEntry& stream = FindWorkbookStream(storage);
    Version = storage.Root().Find(u"Workbook") ? xvExcel97 : xvExcel50;
    uint64_t budget = file.size();
    CopyStorage(storage, storage.Root(), &stream, ExtraObjects, budget);
    return storage.Read(stream);
}

QByteArray TBIFF5::EncodeFormula(QStringView formula, int sheet) const {
    return TEncodeFormula(FManager).Encode(formula, sheet);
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

void TBIFF5::RenameSheet(int index, const QString& name) {
    TSheet& sheet = GetSheet(index);
    if (sheet.Name.compare(name, Qt::CaseInsensitive) == 0)
        return;
    if (SheetByName(name))
        throw EError(QStringLiteral("Sheet name \"%1\" allready exists").arg(name));
    sheet.Name = name;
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

void TBIFF5::SetCodepage(uint16_t codePage) {
    SetGlobalWord(TRecId::CodePage, codePage == 0 ? uint16_t(CodePage::Ansi) : codePage);
}

void TBIFF5::SetRecomendReadOnly(bool recommended) {
    if (FILESHARING.size() < 2)
        FILESHARING = QByteArray(FileSharingSize, 0);
    FILESHARING[0] = recommended;
    if (FILESHARING.count('\0') == FILESHARING.size())
        FILESHARING.clear();
}

uint32_t TBIFF5::Palette(int index) const {
    CheckPaletteIndex(index, 0);
    return index < xcAutomatic ? FManager.StyleSheet.Palette.Indexed[index] : SystemColor;
}

void TBIFF5::SetPalette(int index, uint32_t rgb) {
    CheckPaletteIndex(index, FirstCustomColor);
    if (index < xcAutomatic)
        FManager.StyleSheet.Palette.Indexed[index] = rgb;
}

void TBIFF5::SetGlobalWord(TRecId id, uint16_t value) {
    Records.AddRec({id, AsBytes(TByteWriter().U16(value).Take())});
}

int TBIFF5::GlobalWord(TRecId id) const {
    const TRawRecord* record = Records.FindRecord(id);
    return record && record->Body.size() >= 2 ? record->Reader().U16() : 0;
}

} // namespace Biff
