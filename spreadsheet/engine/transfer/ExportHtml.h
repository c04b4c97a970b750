#pragma once

#include "spreadsheet/engine/transfer/Export.h"
#include "spreadsheet/model/CellAreas.h"

#include <map>
#include <set>

struct TXc12GraphicImage;
struct TXc12Hyperlink;
struct TXLSDrawingObject;

enum class TXLSExportOptionHTML : uint8_t { xeohComments, xeohImages, xeohWriteImages, xeohHyperlinks };
using enum TXLSExportOptionHTML;
using TXLSExportOptionsHTML = TEnumSet<TXLSExportOptionHTML>;

struct TTABLEProperties {
    int BordeWidth = 0;
    int CellPadding = 0;
    int CellSpacing = 0;
};

/// Writes sheets as the tables of one HTML page. Pictures are saved beside it, never over another file.
class TXLSExportHTML5 : public TXLSExport5 {
public:
    explicit TXLSExportHTML5(TXLSWorkbook& workbook) : TXLSExport5(workbook) { FileExtension = "htm"; }

    QString Title; ///< Without it, the name of the workbook's file.
    TTABLEProperties TABLE;
    bool SimpleExport = false; ///< Only the cells' text.
    TXLSExportOptionsHTML HTMLOPtions = {xeohComments, xeohImages, xeohWriteImages, xeohHyperlinks};

private:
    using TPosition = std::pair<int, int>; ///< Row, then column.

    /// Finds the areas that cover the cells of one row after another, from the top down.
    class TRowSweep {
    public:
        TRowSweep() = default;
        explicit TRowSweep(std::vector<TCellAreaHit> areas);

        void MoveTo(int row);

        /// Null when none covers the column.
        const TCellAreaHit* At(int col) const;

    private:
        std::vector<TCellAreaHit> FWaiting;
        std::vector<TCellAreaHit> FOpen;
    };

    std::vector<TXLSCellRef> ExtraCells(const TXLSWorksheet& sheet) const override;
    void BeginExport() override;
    void BeginSheet() override;
    void BeginRow(int row) override;
    void WriteCell(int col, int row) override;
    void EndRow() override { WriteLine("</TR>"); }
    void EndSheet() override;
    void EndExport() override;

    bool Has(TXLSExportOptionHTML option) const { return !SimpleExport && HTMLOPtions.Has(option); }
    std::optional<std::pair<int, TXLSCellRef>> ExportedTarget(const TXc12Hyperlink& link, int sheet) const;
    QString Anchor(int sheet, const QString& name) const;
    QString CellAttributes(int col, int row, const TXLSCellArea& span) const;
    QString CellContent(int col, int row) const;
    QString LinkAddress(int col) const;
    QString PictureTag(const TXLSDrawingObject& object);
    QString SavePicture(const TXc12GraphicImage& picture) const;

    std::set<std::pair<int, TPosition>> FLinkTargets; ///< With their sheets.
    std::map<int, QString> FPictureNames;
    TRowSweep FMerged;
    TRowSweep FLinks;
    std::map<TPosition, int> FCommentNumbers;
    std::multimap<TPosition, const TXLSDrawingObject*> FPictures;
};
