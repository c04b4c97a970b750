#pragma once

#include "base/CompoundWriter.h"
#include "spreadsheet/biff/ExternalNames.h"
#include "spreadsheet/biff/Sheet.h"
#include "spreadsheet/biff/drawing/PictureStore.h"
#include "spreadsheet/model/Manager.h"

namespace Biff {

/// All that a read leaves outside the workbook model.
struct TWorkbookData {
    TExcelVersion Version = xvNone;
    TExcelVersion OrigVersion = xvNone;          ///< What the last Read found.
    std::vector<std::unique_ptr<TSheet>> Sheets; ///< One for each worksheet of the model.
    std::list<TSheetChart> SheetCharts;
    TRecordStorage Records{TRecordStorage::TKind::Globals};
    std::vector<QByteArray> Styles; ///< The bodies of the STYLE records.
    QByteArray FILESHARING;
    TExternalRecords ExternalNames;
    TMSOPictures MSOPictures;
    TCompoundStorage ExtraObjects; ///< The file's other streams and storages.
};

/// An .xls workbook: reads it into a workbook model, and keeps what that has no place for.
class TBIFF5 : public TWorkbookData {
public:
    static constexpr int MaxRowCount = XLSMaxRow97;

    explicit TBIFF5(TXc12Manager& manager) : FManager(manager) {}

    /// Leaves out pictures, notes, text boxes, controls and embedded charts.
    bool SkipDrawing = false;

    QString Filename;

    /// Called after each read that succeeds.
    std::function<void()> AfterLoad;

    /// Loads the file that Filename names.
    void Read();

    /// Reads a compound file or a bare record stream, BIFF2 to BIFF8, into the empty model. Throws EError.
    void LoadFromStream(TBytes file);
    void Clear();

    /// Empties this object. A read that is under way stops at its next record.
    void Abort();
    bool Aborted() const { return FAborted || FManager.Aborted; }

    /// The BIFF8 tokens of a formula that stands on that sheet. Throws EError.
    QByteArray EncodeFormula(QStringView formula, int sheet) const;

    // For keeping the sheets in step with the model's.
    TSheet& GetSheet(int index) const { return *Sheets.at(index); }
    void InsertSheet(int index, const QString& name);
    void DeleteSheet(int index);
    void RenameSheet(int index, const QString& name); ///< Throws EError when another sheet has that name.
    void ClearDrawing(int sheet);

    /// Stores a picture and puts it on a sheet, under the name that the store gives it.
    void AddPicture(int sheet, TMSOPicture picture, const TMSOObjCLIENTANCHOR& anchor);

    /// The sheet of that name in any case, or null.
    TSheet* SheetByName(const QString& name) const;

    bool BookProtected() const { return GlobalWord(TRecId::WindowProtect) == 1; }
    bool Backup() const { return GlobalWord(TRecId::Backup) == 1; }
    bool RefreshAll() const { return GlobalWord(TRecId::RefreshAll) == 1; }
    int Codepage() const { return GlobalWord(TRecId::CodePage); }
    bool RecomendReadOnly() const { return FILESHARING.size() > 1 && FILESHARING[0] == 1; }
    void SetBookProtected(bool on) { SetGlobalWord(TRecId::WindowProtect, on); }
    void SetBackup(bool on) { SetGlobalWord(TRecId::Backup, on); }
    void SetRefreshAll(bool on) { SetGlobalWord(TRecId::RefreshAll, on); }
    void SetCodepage(uint16_t codePage); ///< 0 stands for the ANSI code page.
    void SetRecomendReadOnly(bool recommended);

    /// The colours 0 to 65, of which the first eight are fixed. The last two are the system's and read as SystemColor.
    /// Any other index throws EError.
    static constexpr uint32_t SystemColor = 0x0F000000;
    uint32_t Palette(int index) const;
    void SetPalette(int index, uint32_t rgb);

private:
    QByteArray OpenStorageRead(TBytes file);
    int GlobalWord(TRecId id) const;
    void SetGlobalWord(TRecId id, uint16_t value);

    TXc12Manager& FManager;
    bool FIsReading = false;
    bool FAborted = false;
};

} // namespace Biff
