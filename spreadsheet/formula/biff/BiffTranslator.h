#pragma once

#include "base/CodePages.h"
#include "spreadsheet/formula/tokens/Ptgs.h"

class TXc12Manager;

/// What the tokens of an .xls file refer to by number. Read the workbook globals first, and translate the formulas of
/// the NAME records after the last of them, since they may use later names. The model has to hold
/// - one defined name for each NAME record, in file order;
/// - ExtNames97, with a link for each SUPBOOK but the workbook's own, and its EXTERNNAME records as that link's names.
///   In BIFF5 each EXTERNSHEET record is one entry.
struct TBiffFormulaContext {
    const TXc12Manager& Manager;
    bool IsBiff8 = true;
    /// BIFF5 only: the code page of its texts.
    int CodePage = CodePage::Ansi;
    /// BIFF5 only, whose tokens hold sheet numbers themselves: our position, or -1, for each BOUNDSHEET record.
    std::vector<int> Sheets;
    /// BIFF5 only, where each sheet has EXTERNSHEET records of its own: the entry that its first one became.
    int FirstExternSheet = 0;
};

/// What a formula belongs to, which decides how its relative references are stored.
struct TBiffFormulaOwner {
    enum class TKind {
        /// FORMULA and ARRAY records.
        Cell,
        /// SHRFMLA, and the rules of conditional formats and validations. The result is the formula of the cell below.
        Shared,
        /// NAME records. The result counts its relative references from A1.
        Name,
    };

    TKind Kind = TKind::Cell;
    int Col = 0;
    int Row = 0;
};

/// Translates BIFF5 or BIFF8 tokens into ours. `extra` is the rest of the record, which holds the array constants.
/// PtgExp and PtgTbl are for the reader to resolve first. Throws EFormatError on damaged or unknown tokens.
QByteArray TranslateBiffFormula(TBytes tokens, TBytes extra, const TBiffFormulaContext& context,
                                const TBiffFormulaOwner& owner = {});
