#include "spreadsheet/biff/reading/SharedStrings.h"

namespace Biff {

namespace {

// [MS-XLS] 2.5.293
enum TStringFlag : uint8_t { Wide = 0x01, HasPhonetics = 0x04, HasRuns = 0x08 };

void ReadEntry(const TReadContext& context, TContinuedRecord& in) {
    const int length = in.U16();
    const uint8_t flags = in.U8();
    if (flags & ~(Wide | HasPhonetics | HasRuns))
        throw EFormatError(QString::asprintf("STT: Unhandled string type in Read (%.2X)", flags));
    const int runCount = flags & HasRuns ? in.U16() : 0;
    const uint32_t phoneticSize = flags & HasPhonetics ? in.U32() : 0;
    const QString text = in.Characters(length, flags & Wide);
    TXc12FontRuns runs;
    for (int i = 0; i < runCount; ++i)
        runs.push_back({in.U16(), context.Font(in.U16())});
    in.Skip(phoneticSize);
    if (runs.empty())
        context.Manager.SST.FileAddString(text);
    else
        context.Manager.SST.FileAddFormattedString(text, std::move(runs));
}

} // namespace

void ReadSharedStrings(const TReadContext& context, TContinuedRecord in) {
    in.SetEndMessage("CONTINUE record is missing in SST");
    in.Skip(4); // How often the entries are used.
    // Some writers announce more entries than they have.
    for (uint32_t count = in.U32(); count > 0 && !in.AtEnd(); --count)
        ReadEntry(context, in);
}

} // namespace Biff
