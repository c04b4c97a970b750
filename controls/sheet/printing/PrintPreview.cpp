#include "controls/sheet/printing/PrintPreview.h"

#include "controls/sheet/printing/SheetPages.h"
#include "services/Skin.h"

#include <QPainter>

namespace {

constexpr int Margin = 14;

/// A page is drawn larger and then reduced, so that thin lines keep their weight beside small text.
constexpr int Oversampling = 2;

} // namespace

TXLSBookPrintPreview::TXLSBookPrintPreview(TSheetPages& pages, QWidget* parent) : QWidget(parent), FPages(pages) {}

int TXLSBookPrintPreview::PageCount() const {
    return FPages.PageCount();
}

void TXLSBookPrintPreview::SetCurrPage(int page) {
    FPage = std::clamp(page, 0, PageCount() - 1);
    update();
}

void TXLSBookPrintPreview::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), DeskColor());
    const QSize room = size().shrunkBy({Margin, Margin, Margin, Margin});
    QRect paper({}, FPages.PaperSize().scaled(room, Qt::KeepAspectRatio).toSize());
    if (paper.isEmpty())
        return;
    paper.moveCenter(rect().center());
    const QSize pixels = paper.size() * devicePixelRatio();
    QImage page(pixels * Oversampling, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        FPages.PaintPage(painter, FPage, page.rect());
    }
    QPainter painter(this);
    painter.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 70));
    painter.drawImage(paper, page.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
