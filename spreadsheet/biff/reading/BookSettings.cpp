#include "spreadsheet/biff/reading/BookSettings.h"

namespace Biff {

namespace {

bool* SwitchOf(TRecId id, TXc12DataWorkbook& book) {
    const std::pair<TRecId, bool*> switches[] = {
        {TRecId::Precision, &book.CalcPr.FullPrecision},
        {TRecId::Iteration, &book.CalcPr.Iterate},
        {TRecId::SaveRecalc, &book.CalcPr.CalcOnSave},
        {TRecId::WindowProtect, &book.WorkbookProtection.LockWindows},
        {TRecId::DateMode, &book.WorkbookPr.Date1904},
        {TRecId::Backup, &book.WorkbookPr.BackupFile},
        {TRecId::RefreshAll, &book.WorkbookPr.RefreshAllConnections},
    };
    for (const auto& [known, value] : switches)
        if (known == id)
            return value;
    return nullptr;
}

int CodePageOf(uint16_t declared) {
    constexpr uint16_t Ascii = 367;
    constexpr uint16_t EarlyWindows = 32769;
    const bool meansAnsi = declared == Ascii || declared == EarlyWindows || declared == CodePage::Utf16LE;
    return meansAnsi ? CodePage::Ansi : declared;
}

void ReadWindow1(TByteReader in, TXc12BookView& view) {
    view.XWindow = in.I16();
    view.YWindow = in.I16();
    view.WindowWidth = in.U16();
    view.WindowHeight = in.U16();
    const uint16_t flags = in.U16();
    view.ActiveTab = in.U16();
    view.FirstSheet = in.U16();
    in.Skip(2);
    view.TabRatio = in.U16();
    view.Visibility = Bit(flags, 0) ? x12vHidden : x12vVisible;
    view.Minimized = Bit(flags, 1);
    view.ShowHorizontalScroll = Bit(flags, 3);
    view.ShowVerticalScroll = Bit(flags, 4);
    view.ShowSheetTabs = Bit(flags, 5);
}

void ReadCalcMode(int16_t mode, TXc12CalcPr& calculation) {
    if (mode >= -1 && mode <= 2)
        calculation.CalcMode = mode < 0 ? cmAutoExTables : TXc12CalcMode(mode);
}

} // namespace

bool ReadBookSetting(const TReadContext& context, const TRecord& record) {
    TXc12DataWorkbook& book = context.Manager.Workbook;
    TByteReader in = record.Reader();
    if (bool* value = SwitchOf(record.Id, book)) {
        *value = in.U16() == 1;
        return true;
    }
    switch (record.Id) {
    case TRecId::CodePage:
        context.Formulas.CodePage = CodePageOf(in.U16());
        break;
    case TRecId::CalcCount:
        book.CalcPr.IterateCount = in.U16();
        break;
    case TRecId::CalcMode:
        ReadCalcMode(in.I16(), book.CalcPr);
        break;
    case TRecId::RefMode:
        book.CalcPr.RefMode = in.U16() == 0 ? x12rmR1C1 : x12rmA1;
        break;
    case TRecId::Delta:
        book.CalcPr.IterateDelta = in.F64();
        break;
    case TRecId::Password:
        book.WorkbookProtection.WorkbookPassword = in.U16();
        break;
    case TRecId::Window1:
        if (context.Book.Version >= xvExcel50)
            ReadWindow1(in, book.View());
        break;
    case TRecId::WriteAccess:
        book.UserName = context.CountedText(in);
        break;
    case TRecId::FileSharing:
        context.Book.FILESHARING = ToByteArray(record.Body);
        break;
    case TRecId::BookBool:
        book.WorkbookPr.SaveExternalLinkValues = !Bit(in.PeekU8(), 0);
        book.WorkbookPr.UpdateLinks = TXc12UpdateLinks(std::min(Bits(in.U8(), 5, 2), int(x12ulAlways)));
        break;
    default:
        return false;
    }
    return true;
}

void RenumberTabs(TXc12BookView& view, const std::vector<int>& sheets) {
    for (int* tab : {&view.ActiveTab, &view.FirstSheet})
        *tab = *tab < std::ssize(sheets) ? std::max(sheets[*tab], 0) : 0;
}

} // namespace Biff
