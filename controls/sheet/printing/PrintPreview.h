#pragma once

#include <QWidget>

class TSheetPages;

/// Shows one printed page of a sheet, as large as it fits.
class TXLSBookPrintPreview : public QWidget {
public:
    explicit TXLSBookPrintPreview(TSheetPages& pages, QWidget* parent = nullptr);

    int PageCount() const;
    int CurrPage() const { return FPage; }

    /// Stops at the first and at the last page.
    void SetCurrPage(int page);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TSheetPages& FPages;
    int FPage = 0;
};
