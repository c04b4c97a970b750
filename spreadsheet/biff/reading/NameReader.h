#pragma once

#include "spreadsheet/biff/reading/ReadContext.h"

namespace Biff {

/// Reads what formulas refer to by number: defined names, sheets and other workbooks.
class TNameReader {
public:
    explicit TNameReader(const TReadContext& context) : FContext(context) {}

    /// Passes over a record of another kind.
    void Read(const TRecord& record);

    /// In BIFF5 each sheet has a table of its own. Reads it from its first EXTERNSHEET record on, for the formulas
    /// that follow.
    void ReadSheetLinks(const TRecord& first);

    /// Once the sheets are known: adds the names and links to the model, and completes the formula context.
    void Finish();

private:
    struct TDefinition {
        int Index;
        TBytes Tokens;
        TBytes Rest;
    };

    void ReadEarlyExternSheet(TByteReader in);
    void ReadCachedValues(const TRecord& xct);
    void AddName(TByteReader in);

    const TReadContext& FContext;
    std::vector<QByteArray> FNameRecords;
    std::vector<TDefinition> FDefinitions;
};

} // namespace Biff
