#pragma once

#include "spreadsheet/engine/sheet/RuleStatistics.h"
#include "spreadsheet/model/sheet/ConditionalFormats.h"
#include "spreadsheet/model/styles/StyleSheet.h"

#include <map>

class TXLSWorksheet;

/// What the conditional formats make of one cell.
struct TXLSCondFmtResult {
    struct TDataBar {
        double Percent = 0; ///< Its length, as a share of the cell.
        uint32_t Color = 0;
    };

    struct TIcon {
        TXc12IconSetType Style = x12ist3TrafficLights1;
        int Index = 0; ///< 0 is the icon of the highest values: the green light, the arrow up.
    };

    /// The formats of the rules that hold, strongest first, as indexes of DXFs.
    std::vector<int> DXFs;

    /// The background that a colour scale gives.
    std::optional<uint32_t> Color;

    std::optional<TDataBar> DataBar;
    std::optional<TIcon> Icon;
    bool ShowValue = true;

    bool ChangesFormat() const { return Color || !DXFs.empty(); }

    /// Lays the DXFs and the colour over a cell's own format.
    void ApplyTo(TXc12CellFormat& format, const TXc12DataStyleSheet& styles) const;
};

/// Evaluates a sheet's conditional formats. A rule that cannot be evaluated does not hold.
class TXLSConditionalFormats {
public:
    explicit TXLSConditionalFormats(const TXLSWorksheet& sheet) : FSheet(sheet) {}

    /// Picks the rules that reach into a window of cells. Call it before each painting; statistics are kept from one
    /// to the next until a cell changes.
    void BeginExecute(const TXLSCellArea& window);

    /// For a cell of that window.
    TXLSCondFmtResult Execute(int col, int row);

private:
    struct TActiveRule {
        TXc12CfRule* Rule = nullptr;
        TBaseCellAreas Areas; ///< Cut to the window.
        TXLSCellRef Origin;
        TXLSRuleStatistics* Statistics = nullptr;
        std::vector<double> Thresholds;
    };

    void Prepare(TActiveRule& active) const;
    double ThresholdValue(const TXc12Cfvo& cfvo, const TActiveRule& active) const;
    TXLSCellValue Evaluate(const QByteArray& ptgs, TXLSCellRef cell, const TActiveRule& active) const;
    bool Holds(const TActiveRule& active, TXLSCellRef position, const TXLSCellItem* cell) const;
    bool ExecuteCellIs(const TActiveRule& active, TXLSCellRef position) const;

    const TXLSWorksheet& FSheet;
    std::map<size_t, TXLSRuleStatistics> FStatistics; ///< By the format's position.
    std::vector<TActiveRule> FActive;                 ///< Strongest first.
};
