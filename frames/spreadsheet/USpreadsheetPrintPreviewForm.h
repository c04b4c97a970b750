#pragma once

#include <QDialog>

class TPreviewBar;
class TSheetPages;
class TXLSBookPrintPreview;

/// Lets the user leaf through the printed pages of a sheet, and print them.
class TSpreadsheetPrintPreviewForm : public QDialog {
    Q_OBJECT

public:
    TSpreadsheetPrintPreviewForm(QWidget* owner, TSheetPages& pages);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void TurnPage(int step);

    TXLSBookPrintPreview* FPreview;
    TPreviewBar* FBar;
    int FWheelRest = 0;
};

/// Shows the print dialog, set to the sheet's paper, and prints. The user is told of a failure.
void PrintSheet(QWidget* owner, TSheetPages& pages);
