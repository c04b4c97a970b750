#pragma once

#include "frames/UContentFrame.h"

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
    void PrintPreviewButtonClick();

    /// False when the user cancels, or has typed something that the cell refuses.
    bool PreparePages();

    TSheetGrid* FSheetGrid = nullptr;
    QLineEdit* FCellEdit = nullptr;
    QLineEdit* FFunctionEdit = nullptr;
    QWidget* FNotice = nullptr;
    QString FFilePath;
};
