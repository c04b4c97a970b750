#include "spreadsheet/biff/reading/NameReader.h"

#include "spreadsheet/biff/records/Tolerance.h"

namespace Biff {

namespace {

enum TNameBit { HiddenBit = 0, FunctionBit = 1, ProcedureBit = 2, BuiltInBit = 5, FirstGroupBit = 6 };

struct TBuiltInName {
    TXc12BuiltInName Kind;
    const char* Text; ///< Of one that the model does not know.
};

// [MS-XLS] 2.4.150, by their code.
constexpr TBuiltInName BuiltInNames[] = {
    {bnConsolidateArea},
    {bnNone, "Auto_Open"},
    {bnNone, "Auto_Close"},
    {bnExtract},
    {bnDatabase},
    {bnCriteria},
    {bnPrintArea},
    {bnPrintTitles},
    {bnNone, "Recorder"},
    {bnNone, "Data_Form"},
    {bnNone, "Auto_Activate"},
    {bnNone, "Auto_Deactivate"},
    {bnSheetTitle},
    {bnFilterDatabase},
};

TXc12DefinedName& AddDefinedName(TXc12DefinedNames& names, const QString& text, bool isBuiltIn, int sheet) {
    if (!isBuiltIn || text.isEmpty() || text[0].unicode() >= std::size(BuiltInNames))
        return names.Add(text, sheet);
    const auto code = uint8_t(text[0].unicode());
    if (BuiltInNames[code].Kind != bnNone)
        return names.Add(BuiltInNames[code].Kind, sheet);
    TXc12DefinedName& name = names.Add(BuiltInNames[code].Text, sheet);
    name.Unused97 = code;
    return name;
}

} // namespace

void TNameReader::Read(const TRecord& record) {
    TExternalRecords& external = FContext.Book.ExternalNames;
    if (record.Id == TRecId::Name || record.Id == TRecId::Name3)
        FNameRecords.push_back(FContext.Stream.Continued(record).Rest());
    else if (record.Id == TRecId::Xct)
        ReadCachedValues(record);
    else if (record.Id == TRecId::SupBook && FContext.IsBiff8())
        external.SetSUPBOOK(FContext.Stream.Continued(record));
    else if (record.Id == TRecId::ExternName || record.Id == TRecId::ExternName3)
        external.SetEXTERNNAME(record.Reader(), [&](TByteReader& in) { return FContext.Text(in, in.U8()); });
    else if (record.Id == TRecId::ExternSheet && FContext.IsBiff8())
        external.SetEXTERNSHEET(FContext.Stream.Continued(record));
    else if (record.Id == TRecId::ExternSheet)
        ReadEarlyExternSheet(record.Reader());
}

void TNameReader::ReadSheetLinks(const TRecord& first) {
    TExternalRecords& external = FContext.Book.ExternalNames;
    FContext.Formulas.FirstExternSheet = int(external.ExtSheets.size());
    const auto next = [&]() -> std::optional<TRecord> {
        for (const TRecId id : {TRecId::ExternSheet, TRecId::ExternName, TRecId::Xct})
            if (const auto record = FContext.Stream.NextIf(id))
                return record;
        return std::nullopt;
    };
    for (std::optional record = first; record; record = next())
        ReadIfSound([&] { Read(*record); });
    external.Publish(FContext.Manager, FContext.Formulas.Sheets);
}

// The stated length is one too small for a sheet of the workbook itself, so the record's size is taken.
void TNameReader::ReadEarlyExternSheet(TByteReader in) {
    in.Skip(in.AtEnd() ? 0 : 1);
    FContext.Book.ExternalNames.SetEXTERNSHEET(FContext.Text(in, int(in.Remaining())));
}

void TNameReader::ReadCachedValues(const TRecord& xct) {
    const auto readText = [&](TByteReader& in) { return FContext.CountedText(in); };
    while (const auto crn = FContext.Stream.NextIf(TRecId::Crn)) {
        ReadIfSound([&] {
            const int sheet = FContext.IsBiff8() ? xct.Reader(2).U16() : 0;
            FContext.Book.ExternalNames.SetCRN(sheet, crn->Reader(), readText);
        });
    }
}

void TNameReader::Finish() {
    const TBiffFormulaContext& formulas = FContext.Formulas;
    FContext.Book.ExternalNames.Publish(FContext.Manager, formulas.Sheets);
    TXc12DefinedNames& names = FContext.Manager.Workbook.DefinedNames;
    for (const QByteArray& record : FNameRecords) {
        const int index = names.Count();
        ReadIfSound([&] { AddName(TByteReader(AsBytes(record))); });
        if (names.Count() == index) { // Tokens count the records, usable or not.
            names.Add(QStringLiteral(" "));
            names.Delete(index);
        }
    }
    for (const TDefinition& definition : FDefinitions) {
        ReadIfSound([&] {
            names[definition.Index].Ptgs =
                TranslateBiffFormula(definition.Tokens, definition.Rest, formulas, {TBiffFormulaOwner::TKind::Name});
        });
    }
}

void TNameReader::AddName(TByteReader in) {
    const uint16_t flags = in.U16();
    in.Skip(1); // The shortcut key.
    const int length = in.U8();
    const int tokenSize = in.U16();
    in.Skip(2);
    const size_t tab = in.U16();
    TByteReader textLengths = in.Sub(4);
    const QString spelling = FContext.Text(in, length);
    const TBytes tokens = in.Bytes(tokenSize);

    const std::vector<int>& sheets = FContext.Formulas.Sheets;
    if (tab > sheets.size() || (tab > 0 && sheets[tab - 1] < 0))
        return;
    TXc12DefinedNames& names = FContext.Manager.Workbook.DefinedNames;
    TXc12DefinedName& name = AddDefinedName(names, spelling, Bit(flags, BuiltInBit), tab > 0 ? sheets[tab - 1] : -1);
    name.Hidden = Bit(flags, HiddenBit);
    name.Function_ = Bit(flags, FunctionBit);
    name.VbProcedure = Bit(flags, ProcedureBit);
    name.FunctionGroupId = Bits(flags, FirstGroupBit, 6);
    if (!tokens.empty())
        FDefinitions.push_back({names.Count() - 1, tokens, TByteReader(in).Rest()});
    for (QString* text : {&name.CustomMenu, &name.Description, &name.Help, &name.StatusBar})
        if (const int count = textLengths.U8())
            *text = FContext.Text(in, count);
}

} // namespace Biff
