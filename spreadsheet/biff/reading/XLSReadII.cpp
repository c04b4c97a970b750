#include "spreadsheet/biff/reading/XLSReadII.h"

#include "BuildSettings.h"
#include "spreadsheet/biff/reading/BookSettings.h"
#include "spreadsheet/biff/reading/SharedStrings.h"
#include "spreadsheet/biff/reading/SheetSettings.h"
#include "spreadsheet/biff/records/Decryption.h"
#include "spreadsheet/biff/records/Tolerance.h"

namespace Biff {

namespace {

constexpr size_t MaxSheets = 16384;
constexpr size_t MaxBofSize = 256;

enum class TSubstream : uint16_t {
    Globals = 0x0005,
    Worksheet = 0x0010,
    Chart = 0x0020,
    Macros = 0x0040,
    Workspace = 0x0100
};
enum class TSheetType : uint8_t { Worksheet = 0, Macros = 1, Chart = 2, Module = 6 };

/// The records that are not kept raw: the model stands for them, or they only repeat what others say. A marker, where
/// there is one, holds their place.
std::optional<TRecId> MarkerOfDropped(TRecId id) {
    using enum TRecId;
    switch (id) {
    case BoundSheet:
        return SheetListMarker;
    case SupBook:
    case ExternSheet:
    case ExternName:
    case Name:
        return NamesMarker;
    case MsoDrawingGroup:
        return DrawingGroupMarker;
    case Font:
    case Format:
    case Xf:
    case Style:
        return FormatsMarker;
    case Sst:
        return SharedStringsMarker;
    case HorizontalPageBreaks:
    case VerticalPageBreaks:
        return PageBreaksMarker;
    case Header:
    case Footer:
        return HeaderFooterMarker;
    case LeftMargin:
    case RightMargin:
    case TopMargin:
    case BottomMargin:
        return MarginsMarker;
    case MergedCells:
    case MsoDrawing:
    case Note:
        return AfterCellsMarker;
    default:
        break;
    }
    constexpr TRecId dropped[] = {
        FilePass,
        FileSharing,
        Xct,
        ExtSst,
        Index,
        DbCell,
        UserBView,
        UserSViewBegin,
        BookExt,
        XfCrc,
        XfExt,
        Compat12,
        StyleExt,
        TableStyles,
        MtrSettings,
        CompressPictures,
        Theme,
        Obj,
        Txo,
        ImData,
        HLink,
        CondFmt,
        MsoDrawingSelection,
        ForceFullCalculation,
        DVal,
        FilterMode,
        AutoFilterInfo,
    };
    return std::ranges::count(dropped, id) ? std::optional(id) : std::nullopt;
}

TSubstream TypeOf(const TRecord& bof) {
    return bof.Reader(2).Enum16<TSubstream>();
}

[[noreturn]] void ThrowCutShort() {
    throw EFormatError("The workbook is cut short.");
}

/// The records that a worksheet holds after its cells ([MS-XLS] 2.1.7.20.5): from the first of them on, the cells
/// are complete, and damage costs only the settings and objects.
bool FollowsCells(TRecId id) {
    using enum TRecId;
    constexpr TRecId following[] = {MsoDrawing, Obj,       Txo,         Note,  Window2, Scl,
                                    Pane,       Selection, MergedCells, HLink, CondFmt, DVal};
    return std::ranges::count(following, id) > 0;
}

} // namespace

struct TXLSReadII::TOpenSheet {
    TXc12DataWorksheet& Model;
    TSheet& Biff;
    TCellReader Cells;
    std::vector<TRecord> Notes;
    bool PastCells = false;
};

void TXLSReadII::Read() {
    TXLSStream& stream = FContext.Stream;
    const auto bof = stream.Next();
    if (!bof || !IsBof(bof->Id) || bof->Body.size() < 4)
        throw EFormatError("The file is not an Excel workbook");
    DetectVersion(*bof);
    FContext.Manager.BeginProgress(xptReadFile, int64_t(stream.Size()));
    if (TypeOf(*bof) == TSubstream::Globals) {
        ReadGlobals(*bof);
        ReadSheets();
        FPivotTables.Finish();
    } else if (TypeOf(*bof) == TSubstream::Workspace) {
        throw EFormatError("BIFF4 Workbook unhandled");
    } else {
        ReadWorksheet(*bof, AddSheet(QStringLiteral("Sheet1"), 0));
    }
    if (FLostSheets > 0 && FLostSheets == FContext.Manager.Worksheets.Count())
        throw EFormatError(QStringLiteral("No sheet of the workbook can be read."));
    if (!FContext.Book.Aborted())
        FContext.Manager.EndProgress();
}

// The name of the stream is only a hint: some writers put BIFF8 into a stream called "Book".
void TXLSReadII::DetectVersion(const TRecord& bof) {
    TExcelVersion& version = FContext.Book.Version;
    const uint16_t declared = bof.Reader().U16();
    if (bof.Id != TRecId::Bof)
        version = bof.Id == TRecId::Bof4 ? xvExcel40 : bof.Id == TRecId::Bof3 ? xvExcel30 : xvExcel21;
    else if (declared == 0x0600)
        version = xvExcel97;
    else if (declared == 0x0500 || version == xvNone)
        version = xvExcel50;
    FContext.Formulas.IsBiff8 = FContext.IsBiff8();
    FContext.Manager.Version = version;
    if (version < xvExcel50)
        FStyles.AddEarlyFormats();
}

void TXLSReadII::ReadGlobals(const TRecord& bof) {
    if (bof.Body.size() > MaxBofSize)
        throw EFormatError("Invalid BOF size");
    ReadSubstream(bof, nullptr);
}

void TXLSReadII::ReadSheets() {
    TXLSStream& stream = FContext.Stream;
    const auto isAtBof = [&] {
        const auto record = stream.Peek();
        return record && IsBof(record->Id) && record->Body.size() >= 4;
    };
    if (FBoundsheets.empty() && isAtBof())
        FBoundsheets.push_back({.Position = AddSheet(QStringLiteral("Sheet1"), 0)});
    for (const TBoundSheet& sheet : FBoundsheets)
        FContext.Formulas.Sheets.push_back(sheet.Position);
    RenumberTabs(FContext.Manager.Workbook.View(), FContext.Formulas.Sheets);
    FNames.Finish();
    if (!FDrawingGroup.isEmpty())
        ReadIfSound([&] { FContext.Book.MSOPictures.LoadFromStream(AsBytes(std::exchange(FDrawingGroup, {}))); });

    const uint64_t firstOffset = stream.Pos();
    // A sheet whose offset leads to its BOF bounds the one before it, so that damage there cannot read this one's
    // records as its own.
    std::vector<uint64_t> starts;
    for (const TBoundSheet& sheet : FBoundsheets) {
        stream.Seek(sheet.Offset);
        if (sheet.Offset >= firstOffset && isAtBof())
            starts.push_back(sheet.Offset);
    }
    std::ranges::sort(starts);
    stream.Seek(firstOffset);
    uint64_t budget = stream.Size(); // Sheets that overlap could make us read the file over and over.
    for (size_t index = 0; index < FBoundsheets.size() && !FContext.Book.Aborted(); ++index) {
        const TBoundSheet sheet = FBoundsheets[index];
        // Where a writer got the offset wrong, the sheet is the next in the file.
        const uint64_t next = stream.Pos();
        stream.Seek(sheet.Offset);
        if (sheet.Offset < firstOffset || !isAtBof())
            for (stream.Seek(next); !isAtBof() && stream.Next();) {
            }
        const uint64_t start = stream.Pos();
        const auto end = std::ranges::upper_bound(starts, start);
        FSheetEnd = end == starts.end() ? stream.Size() : *end;
        const auto bof = stream.Next();
        if (!bof && sheet.Position >= 0)
            LoseSheet(sheet.Position, QStringLiteral("The sheet is not in the workbook."));
        else if (bof && sheet.Position >= 0 && TypeOf(*bof) != TSubstream::Chart)
            ReadWorksheet(*bof, sheet.Position);
        else if (bof && sheet.IsChart)
            ReadChartSheet(*bof, int(index));
        else
            stream.SkipSubstream();
        if (stream.Pos() - start > budget)
            throw EFormatError("Bad record in file");
        budget -= stream.Pos() - start;
    }
    if (FContext.Book.Sheets.empty() && !FContext.Book.Aborted())
        throw EFormatError("The workbook has no worksheet.");
}

void TXLSReadII::ReadChartSheet(const TRecord& bof, int index) {
    TSheetChart& chart = FContext.Book.SheetCharts.emplace_back(FBoundsheets[index].Name, index);
    chart.Substream.Read(FContext.Stream, bof);
    chart.Substream.Drawing.Finish(FContext.Book.MSOPictures);
    const bool hasFonts =
        ReadIfSound([&] { chart.Substream.ResolveFonts([&](int index) { return FContext.Font(index); }); });
    const std::vector<TChartRecord>& records = chart.Substream.Root.Children;
    if (!hasFonts || records.empty() || records.back().Id != TRecId::Eof) {
        FContext.Manager.Errors.Warning(chart.Name + ": the chart is damaged.", TXLSMessage::DamagedPart);
        FContext.Manager.LeaveOut(chart.Name);
    }
}

void TXLSReadII::ReadWorksheet(const TRecord& bof, int position) {
    TXc12DataWorksheet& model = FContext.Manager.Worksheets[position];
    TOpenSheet sheet{model, *FContext.Book.Sheets[position], TCellReader(FContext, model)};
    // Only a BIFF4 file can be a macro sheet that is shown.
    if (TypeOf(bof) == TSubstream::Macros && bof.Id == TRecId::Bof4) {
        sheet.Biff.WorksheetType = wtExcel4Macro;
    } else if (TypeOf(bof) != TSubstream::Worksheet) {
        // A macro or dialog sheet beside the worksheets costs only itself.
        FContext.Stream.SkipSubstream();
        return LoseSheet(position, QStringLiteral("Invalid sheet type in file"));
    }
    FContext.Formulas.FirstExternSheet = 0;
    try {
        ReadSubstream(bof, &sheet);
    } catch (const EFormatError& error) {
        // Records follow one another without an index, so nothing after the damage can be trusted, and the cells
        // only once the sheet has gone past them.
        if (!sheet.PastCells)
            return LoseSheet(position, error.Message());
        LeaveOut(model, error.Message());
    }
    RemoveRepeatedAreas(model.MergedCells);
    FinishDrawing(sheet);
}

// The sheet stays in the list until the workbook drops it, so that the sheet numbers of formulas still hold.
void TXLSReadII::LoseSheet(int position, const QString& reason) {
    TXc12DataWorksheet& model = FContext.Manager.Worksheets[position];
    model.Cells.Clear();
    ++FLostSheets;
    LeaveOut(model, reason);
}

void TXLSReadII::LeaveOut(const TXc12DataWorksheet& sheet, const QString& reason) {
    FContext.Manager.Errors.Warning(sheet.Name + ": " + reason, TXLSMessage::DamagedPart);
    FContext.Manager.LeaveOut(sheet.Name);
}

void TXLSReadII::ReadSubstream(const TRecord& bof, TOpenSheet* sheet) {
    TXLSStream& stream = FContext.Stream;
    TRecordStorage& raw = sheet ? sheet->Biff.Records : FContext.Book.Records;
    raw.AddRec(bof);
    while (!FContext.Book.Aborted()) {
        const auto record = stream.Next();
        if (!record)
            ThrowCutShort();
        if (sheet && FollowsCells(record->Id))
            sheet->PastCells = true;
        if (sheet && stream.Pos() > FSheetEnd)
            throw EFormatError("A record runs into the next sheet.");
        ++FRecordCount;
        if (stream.Pos() >= FNextProgress)
            ReportProgress();
        // Some writers put an empty record of this id after the header of a colour scale or a data bar, in place of
        // the rule that the format cannot hold.
        if (record->Id == TRecId(0xFFFF) && record->Body.empty())
            continue;
        try {
            if (sheet && sheet->Cells.Read(*record))
                continue;
            Dispatch(*record, sheet);
        } catch (const EFormatError& error) {
            throw EFormatError(QString::asprintf("Error on reading record # %lld, %.4X Offs: %.8llX\r%s",
                                                 qlonglong(FRecordCount), unsigned(record->Id),
                                                 qulonglong(stream.Pos()), error.what()));
        }
        if (record->Id == TRecId::FilePass && !FIsEncrypted)
            Decrypt(*record);
        if (const auto marker = MarkerOfDropped(record->Id))
            raw.UpdateInternal(*marker);
        else if (!IsBof(record->Id))
            raw.AddRec(*record);
        if (record->Id == TRecId::Eof)
            return;
    }
}

void TXLSReadII::ReportProgress() {
    const TXLSStream& stream = FContext.Stream;
    FNextProgress = stream.Pos() + stream.Size() / 100;
    FContext.Manager.WorkProgress(int64_t(stream.Pos()));
}

void TXLSReadII::Dispatch(const TRecord& record, TOpenSheet* sheet) {
    if (record.Id >= TRecId(0x8000))
        throw EFormatError("Bad record in file");
    if (IsBof(record.Id))
        return FContext.Stream.SkipSubstream();
    if (!sheet && ReadStructure(record))
        return;
    // The cells can be shown without any of the rest.
    try {
        if (FPivotTables.Read(record, sheet ? sheet->Model.Index() : -1))
            return;
        if (sheet && (ReadSheetSetting(FContext, record, sheet->Model, sheet->Biff) || ReadSheetObject(record, *sheet)))
            return;
        if (!FStyles.Read(record) && !ReadBookSetting(FContext, record) && !sheet)
            FNames.Read(record);
    } catch (const EFormatError& error) {
        if (sheet)
            LeaveOut(sheet->Model, error.Message());
        else
            qCDebug(Log) << "Left out of the workbook:" << error.what();
    }
}

bool TXLSReadII::ReadStructure(const TRecord& record) {
    if (record.Id == TRecId::BoundSheet)
        ReadBoundSheet(record.Reader());
    else if (record.Id == TRecId::Sst)
        ReadSharedStrings(FContext, FContext.Stream.Continued(record));
    else if (record.Id != TRecId::MsoDrawingGroup)
        return false;
    else if (TContinuedRecord group = FContext.Stream.Continued(record); !FContext.Book.SkipDrawing)
        FDrawingGroup += group.Rest();
    return true;
}

bool TXLSReadII::ReadSheetObject(const TRecord& record, TOpenSheet& sheet) {
    TXLSStream& stream = FContext.Stream;
    if (record.Id == TRecId::UserSViewBegin) {
        // A custom view repeats the sheet's settings with values of its own.
        for (auto next = stream.Peek(); next && next->Id != TRecId::Eof; next = stream.Peek())
            if (stream.Next()->Id == TRecId::UserSViewEnd)
                break;
    } else if (record.Id == TRecId::ExternSheet && FContext.Book.Version == xvExcel50) {
        FNames.ReadSheetLinks(record);
    } else if (!FContext.IsBiff8()) {
        return false;
    } else if (TEscherDrawing::IsDrawingRecord(record.Id)) {
        if (FContext.Book.SkipDrawing)
            stream.Continued(record);
        else
            sheet.Biff.EscherDrawing.Collect(stream, record);
    } else if (record.Id == TRecId::Note) {
        sheet.Notes.push_back(record);
    } else if (record.Id == TRecId::DVal) {
        sheet.Biff.Validations.LoadFromStream(stream, record);
    } else if (record.Id == TRecId::CondFmt) {
        if (auto format = ReadConditionalFormat(stream, record))
            sheet.Biff.ConditionalFormats.push_back(std::move(*format));
    } else if (record.Id == TRecId::FilterMode || record.Id == TRecId::AutoFilterInfo) {
        sheet.Biff.Autofilters.LoadFromStream(stream);
    } else {
        return false;
    }
    return true;
}

void TXLSReadII::ReadBoundSheet(TByteReader in) {
    if (FBoundsheets.size() == MaxSheets)
        throw EFormatError("The workbook has too many sheets.");
    TBoundSheet sheet{in.U32()};
    const int visibility = Bits(in.U8(), 0, 2);
    const auto type = in.Enum8<TSheetType>();
    sheet.Name = FContext.Text(in, in.U8());
    sheet.IsChart = type == TSheetType::Chart;
    if (!sheet.IsChart && type != TSheetType::Module)
        sheet.Position = AddSheet(sheet.Name, visibility);
    FBoundsheets.push_back(sheet);
}

int TXLSReadII::AddSheet(const QString& name, int visibility) {
    visibility = std::min(visibility, int(hsVeryHidden));
    TXc12DataWorksheet& model = FContext.Manager.Worksheets.Add();
    model.Name = name;
    model.State = TXc12Visibility(visibility);
    TSheet& sheet = *FContext.Book.Sheets.emplace_back(std::make_unique<TSheet>());
    sheet.Name = name;
    sheet.SheetIndex = int(FBoundsheets.size());
    sheet.Hidden = THiddenState(visibility);
    return model.Index();
}

void TXLSReadII::Decrypt(const TRecord& filePass) {
    TXc12Manager& manager = FContext.Manager;
    const auto fail = [&](TXLSMessage message) {
        manager.Errors.Error(BuildSettings::XlsDefaultPassword, message);
        // Whoever took the report, what follows cannot be read.
        throw EFormatError(XLSMessageText(message, BuildSettings::XlsDefaultPassword));
    };
    if (!FContext.IsBiff8() || !TWorkbookCipher::Supports(filePass.Reader()))
        fail(TXLSMessage::UnknownEncryption);
    if (manager.OnPassword)
        manager.OnPassword(manager.Password);
    if (FContext.Book.Aborted())
        return;
    const bool hasPassword = !manager.Password.isEmpty();
    if (!hasPassword && manager.OnPassword)
        fail(TXLSMessage::PasswordMissing);
    const QString password = hasPassword ? manager.Password : BuildSettings::XlsDefaultPassword;
    FIsEncrypted = FContext.Stream.SetReadDecrypt(filePass, password);
    if (!FIsEncrypted)
        fail(hasPassword ? TXLSMessage::PasswordWrong : TXLSMessage::PasswordMissing);
}

void TXLSReadII::FinishDrawing(TOpenSheet& sheet) {
    TEscherDrawing& drawing = sheet.Biff.EscherDrawing;
    drawing.Finish(FContext.Book.MSOPictures);
    ResolveChartFonts(drawing.Group, [&](int index) { return FContext.Font(index); });
    for (const TRecord& note : sheet.Notes) {
        ReadIfSound([&] {
            TByteReader in = note.Reader();
            const int row = in.U16();
            const int col = in.U16();
            const uint16_t options = in.U16();
            const uint16_t objectId = in.U16();
            drawing.SetNoteData(col, row, BIFFStrToString(in, in.U16()), objectId, options);
        });
    }
    for (TShape& shape : drawing.Group.List)
        ReadIfSound([&] { sheet.Biff.AddFromFile(shape); });
}

} // namespace Biff
