#pragma once

#include "spreadsheet/model/Manager.h"
#include "spreadsheet/ooxml/package/OPC_XLSX.h"

class TXLSFormulaHandler;

namespace Sml {
struct TCT_Rst;
}

/// The steps of TXLSReadXLSX, each for one kind of part.
namespace Xlsx {

/// What the steps of one load work on.
struct TLoad {
    TOPC_XLSX Package;
    TXc12Manager& Manager;
    const TXLSFormulaHandler& Formulas;

    /// The bytes that formulas may still take. A few bytes of XML can ask for a copy of a long one.
    int64_t FormulaRoom;

    /// Those of the shared-strings part; inline strings follow them in the table.
    int SharedStringCount = 0;

    /// Names that part when the archive lacks it, which matters only once a cell needs it.
    QString LostStringsPart;

    /// By the number that cells give them, less one: whether a formula is a dynamic array, and the error that a
    /// value stands for (unknown where it is none).
    std::vector<bool> DynamicArrayBlocks;
    std::vector<TXc12CellError> ValueErrorBlocks;

    /// Runs a step that the cells can do without. Damage ends only that step, leaves a warning, and counts `part`
    /// among those left out.
    void Try(const QString& part, const std::function<void()>& step);

    /// The name of the part that a relationship leads to, as the archive or else the relationship writes it.
    QString PartName(const TOPCItem& owner, const QString& id);
    QString PartName(const TOPCItem& owner, QStringView kind);
};

void LoadTheme(TLoad& load);
void LoadStyles(TLoad& load);
void LoadSST(TLoad& load);
void LoadMetadata(TLoad& load);

/// With the names, the external links and the pivot caches. It adds the sheets, still empty.
void LoadWorkbook(TLoad& load);

/// With all that hangs from it.
void LoadSheet(TLoad& load, TXc12DataWorksheet& sheet);

/// `vmlDrawing` places and colours the notes; it may be null.
void LoadComments(TLoad& load, const TOPCItem& sheetPart, const TOPCItem* vmlDrawing, TXc12Comments& comments);

void LoadDrawing(TLoad& load, const TOPCItem& sheetPart, const QString& id, TXc12DataWorksheet& sheet);

/// Fills in the name and the size where the file leaves them open.
TXc12Font CompleteFont(TXc12Font font, const TXc12Font& standard);

/// A text, and where its fonts change.
struct TRichText {
    QString Text;
    TXc12FontRuns Runs;
};

/// Adds the fonts that the style sheet lacks.
TRichText RstToFontRuns(const Sml::TCT_Rst& source, TXc12DataStyleSheet& styles);

/// Appends to the shared strings and gives the index.
int AddSharedString(const Sml::TCT_Rst& source, TXc12Manager& manager);

} // namespace Xlsx
