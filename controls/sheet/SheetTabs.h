#pragma once

#include <QTabBar>

class TXLSWorkbook;

/// A tab for each visible sheet of a workbook, in the colour that the file gives it.
class TSheetTabs : public QTabBar {
public:
    explicit TSheetTabs(QWidget* parent = nullptr);

    /// `shownSheet` gets a tab even if it is hidden.
    void Fill(TXLSWorkbook& workbook, int shownSheet);

    int CurrentSheet() const { return FTabs.at(currentIndex()).Sheet; }
    void SetCurrentSheet(int sheet);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    void paintEvent(QPaintEvent*) override;

private:
    struct TTab {
        int Sheet = 0;
        QColor Color;
    };

    void PaintTab(QPainter& painter, int index) const;

    std::vector<TTab> FTabs;
};
