#pragma once

#include "services/EditTarget.h"
#include "spreadsheet/engine/Engine.h"

#include <QSet>
#include <QWidget>

class QGridLayout;
class QScrollBar;
class TSheetLayout;
class TSheetTabs;
class TSheetView;

/// A workbook on screen: the view of one sheet, its scroll bars, and the tabs that lead to the others.
class TSheetGrid : public QWidget, public IEditTarget {
    Q_OBJECT

public:
    explicit TSheetGrid(QWidget* parent = nullptr);
    ~TSheetGrid() override;

    /// Hears the percentage done, and cancels with false.
    using TProgress = std::function<bool(int)>;

    /// Loads a workbook or a CSV file. When that fails or is cancelled it throws, and the grid stays as it was.
    void Read(const QString& filename, const TProgress& progress);
    void SetWorkbook(std::unique_ptr<TZEZAridErozoZE5> workbook);

    /// Saves the sheet on show as CSV or HTML, as the extension says. False when cancelled; a failure throws.
    bool SaveSheetAs(const QString& filename, const TProgress& progress);

    /// Whether the user has changed a sheet that has not been saved since.
    bool HasUnsavedEdits() const;

    TZEZAridErozoZE5& XLS() const { return *FWorkbook; }
    TSheetView& View() const { return *FView; }
    TXLSWorksheet& CurrSheet() const;

    /// Puts the first selected area on the clipboard, with tabs between its cells.
    void PerformCopy();

    bool HandlesEdit(TEditCommand command) const override;
    bool CanEdit(TEditCommand) const override { return true; }
    void ExecuteEdit(TEditCommand command) override;

signals:
    /// Another cell is the active one, or the active one has new content.
    void CellChanged(int col, int row);
    /// What the cell's editor holds is another.
    void EditTextChanged(const QString& text);
    /// The cell's editor is closed.
    void EditingClosed();

protected:
    void enterEvent(QEnterEvent*) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QScrollBar* CreateScrollBar(Qt::Orientation side);
    void ChangeSheet();
    void ShowSheet(int index);
    void UpdateScrollBar(QScrollBar& bar) const;

    std::unique_ptr<TZEZAridErozoZE5> FWorkbook;
    TSheetView* FView = nullptr;
    QSet<int> FUnsavedSheets;
    QGridLayout* FLayout;
    TSheetTabs* FTabs;
    QScrollBar* FHorizontalBar;
    QScrollBar* FVerticalBar;
};
