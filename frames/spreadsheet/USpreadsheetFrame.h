#pragma once

#include "frames/UContentFrame.h"

class QKeyEvent;
class QLineEdit;
class TSheetGrid;

/// Shows workbooks and CSV files in a grid, below a formula bar.
class TSpreadsheetFrame : public TContentFrame {
    Q_OBJECT

public:
    using TContentFrame::TContentFrame;

    void SetupFrame() override;
    TOpenResult OpenFile(const QString& filePath) override;
    void FocusFrame() override;
    void Print() override;
    bool SaveAs() override;
    bool GetShouldAskForSave() const override;

private:
    QWidget* CreateFormulaBar();
    QWidget* CreateNotice();
    void ShowNotice();
    void SheetGrid1CellChange(int col, int row);
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// The bar shows what the cell's editor holds, and the formula's references in their colours.
    void FollowEditor(const QString& text);
    /// Keys that end typing in the bar.
    bool HandleBarKey(const QKeyEvent& event);
    void PrintPreviewButtonClick();

    /// False when the user cancels, or has typed something that the cell refuses.
    bool PreparePages();

    TSheetGrid* FSheetGrid = nullptr;
    QLineEdit* FCellEdit = nullptr;
    QLineEdit* FFunctionEdit = nullptr;
    QWidget* FNotice = nullptr;
    QString FFilePath;
};
