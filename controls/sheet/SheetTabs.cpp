#include "controls/sheet/SheetTabs.h"

#include "spreadsheet/engine/Workbook.h"

#include <QPainter>
#include <QToolButton>

namespace {

constexpr int TabHeight = 26;
constexpr int TabMargin = 14;
constexpr int StripeHeight = 3;
constexpr int LongestName = 64;

QFont Bold(QFont font) {
    font.setBold(true);
    return font;
}

} // namespace

TSheetTabs::TSheetTabs(QWidget* parent) : QTabBar(parent) {
    setShape(RoundedSouth);
    setDrawBase(false);
    setExpanding(false);
    setFocusPolicy(Qt::NoFocus);
    for (QToolButton* scroller : findChildren<QToolButton*>()) {
        scroller->setAutoRaise(true);
        scroller->setAutoFillBackground(true);
        scroller->setBackgroundRole(QPalette::Window);
        scroller->setFocusPolicy(Qt::NoFocus);
    }
}

void TSheetTabs::Fill(TXLSWorkbook& workbook, int shownSheet) {
    const QSignalBlocker quiet(this);
    while (count() > 0)
        removeTab(count() - 1);
    FTabs.clear();
    for (int index = 0; index < workbook.Count(); ++index) {
        const TXc12DataWorksheet& sheet = workbook[index].Xc12Sheet();
        if (sheet.State != x12vVisible && index != shownSheet)
            continue;
        const TXc12Color& color = sheet.SheetPr.TabColor;
        FTabs.push_back(
            {index, color.IsAutomatic() ? QColor() : workbook.Manager().StyleSheet.Palette.Xc12ColorToRRGGBB(color)});
        addTab(sheet.Name.left(LongestName).replace(u'&', "&&"));
    }
    SetCurrentSheet(shownSheet);
}

void TSheetTabs::SetCurrentSheet(int sheet) {
    const QSignalBlocker quiet(this);
    setCurrentIndex(int(std::ranges::find(FTabs, sheet, &TTab::Sheet) - FTabs.begin()));
}

QSize TSheetTabs::tabSizeHint(int index) const {
    const QSize text = QFontMetrics(Bold(font())).size(Qt::TextShowMnemonic | Qt::TextSingleLine, tabText(index));
    return {text.width() + 2 * TabMargin, std::max(TabHeight, text.height() + 2 * StripeHeight)};
}

void TSheetTabs::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int index = 0; index < count(); ++index)
        if (tabRect(index).intersects(rect()))
            PaintTab(painter, index);
}

void TSheetTabs::PaintTab(QPainter& painter, int index) const {
    const QRect tab = tabRect(index);
    const bool isCurrent = index == currentIndex();
    const QColor own = FTabs[index].Color;
    if (isCurrent)
        painter.fillRect(tab, palette().base());
    painter.fillRect(tab.right(), tab.top(), 1, tab.height(), palette().mid());
    if (isCurrent || own.isValid())
        painter.fillRect(tab.left(), tab.bottom() + 1 - StripeHeight, tab.width() - 1, StripeHeight,
                         own.isValid() ? own : palette().color(QPalette::Active, QPalette::Highlight));
    painter.setFont(isCurrent ? Bold(font()) : font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(tab.adjusted(0, 0, -1, -1), Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine,
                     tabText(index));
}
