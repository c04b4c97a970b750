#pragma once

#include "spreadsheet/engine/formatting/FormatParts.h"
#include "spreadsheet/engine/formatting/NumberFormatBuilder.h"
#include "spreadsheet/model/Manager.h"

class TXLSWorksheet;

/// A named format for new values; see TXLSWorkbook::DefaultFormat.
struct TXLSDefaultFormat {
    QString Name;
    int XF = 0;
};

class TXLSDefaultFormats : public std::vector<TXLSDefaultFormat> {
public:
    /// Ignores case. Null when there is none.
    const TXLSDefaultFormat* Find(QStringView name) const;
};

/// What one format command changes.
struct TXLSCmdFormatChoices {
    std::optional<QString> NumberFormat;
    TXLSCmdFormatFont Font;
    TXLSCmdFormatFill Fill;
    TXLSCmdFormatBorder Border;
    TXLSCmdFormatAlignment Alignment;
    TXLSCmdFormatProtection Protection;
};

enum class TXLSCmdFormatMode : uint8_t { xcfmMerge, xcfmReplace };
using enum TXLSCmdFormatMode;

/// Formats cells, rows or columns: call BeginEdit, make the choices, and apply them as often as needed.
class TXLSCmdFormat : public TXLSCmdFormatChoices {
public:
    explicit TXLSCmdFormat(TXc12Manager& manager) : FManager(manager) {}

    /// Whether the choices are laid over each cell's own format, or over the workbook's default.
    TXLSCmdFormatMode Mode = xcfmMerge;

    /// Whether rows without a custom height grow to hold a chosen font.
    bool SetRowHeight = false;

    TXLSDefaultFormats Defaults;

    /// Forgets the choices. Without a sheet, the last one stays.
    void BeginEdit(TXLSWorksheet* sheet);
    void Clear() { static_cast<TXLSCmdFormatChoices&>(*this) = {}; }

    /// For a sheet that is about to be destroyed.
    void ForgetSheet(const TXLSWorksheet& sheet);

    void SetNumber(const TXLSCmdFormatNumber& number) { NumberFormat = number.BuildFormat(FManager.Locale); }

    /// The default format with the choices laid over it, to show as a sample.
    TXc12CellFormat Sample() const { return MakeFormat(0, CmdAllBorderSides); }

    /// Stores that format in Defaults, in place of one with the same name.
    TXLSDefaultFormat AddAsDefault(const QString& name);

    // These throw when BeginEdit was given no sheet. Only for whole rows and columns are no blank cells made.

    /// To the sheet's selected areas.
    void Apply();
    void Apply(int col, int row) { Apply(TXLSCellArea::OfCell(col, row)); }
    void Apply(const TXLSCellArea& area);
    void ApplyCols(int col1, int col2);
    void ApplyRows(int row1, int row2);
    void ApplySheet() { ApplyCols(0, XLSMaxCol); }

private:
    class TPass;

    TXc12CellFormat MakeFormat(int base, TCmdBorderSides sides) const;

    TXc12Manager& FManager;
    TXLSWorksheet* FSheet = nullptr;
};
