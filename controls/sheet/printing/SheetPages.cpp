#include "controls/sheet/printing/SheetPages.h"

#include "base/Errors.h"
#include "controls/sheet/painting/Borders.h"
#include "controls/sheet/painting/CellPainter.h"
#include "controls/sheet/painting/Headings.h"
#include "controls/sheet/printing/HeaderFooter.h"
#include "services/Printing.h"
#include "spreadsheet/engine/Workbook.h"

#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPrinter>

namespace {

constexpr QRgb GridColor = 0xA8A8A8;

QSizeF PaperOf(const TXLSWorksheet& sheet) {
    const QSizeF paper = sheet.PrintSettings().PaperSizeDim() / CmPerInch * SheetPixelsPerInch;
    return sheet.Xc12Sheet().PageSetup.Orientation == x12oLandscape ? paper.transposed() : paper;
}

/// No margin takes so much that nothing is left of the page.
double Margin(double inches, double paperLength) {
    return inches > 0 ? std::min(inches * SheetPixelsPerInch, paperLength * 0.4) : 0;
}

QRectF BodyOf(QSizeF paper, const TXc12PageMargins& margins) {
    return QRectF({}, paper) - QMarginsF(Margin(margins.Left, paper.width()), Margin(margins.Top, paper.height()),
                                         Margin(margins.Right, paper.width()), Margin(margins.Bottom, paper.height()));
}

TLineStrips StripsOf(const TSheetAxis& axis, const TPageBand& band, int start) {
    const TXLSLineRange repeated = band.Titles.value_or(TXLSLineRange{0, -1});
    const TLineStrip titles(axis, repeated.First, repeated.Last, start, INT_MAX);
    return {titles, {axis, band.Lines.First, band.Lines.Last, titles.End(), INT_MAX}};
}

/// The header and the footer of a page that counts from 0.
std::pair<QString, QString> CodesOf(const TXc12HeaderFooter& texts, int page) {
    if (texts.DifferentFirst && page == 0)
        return {texts.FirstHeader, texts.FirstFooter};
    if (texts.DifferentOddEven && page % 2 == 1)
        return {texts.EvenHeader, texts.EvenFooter};
    return {texts.OddHeader, texts.OddFooter};
}

} // namespace

TSheetPages::TSheetPages(const TSheetLayout& layout)
    : FLayout(layout), FSheet(layout.Sheet().Xc12Sheet()), FPaper(PaperOf(layout.Sheet())),
      FBody(BodyOf(FPaper, FSheet.PageMargins)),
      FHeadingSize(FSheet.PrintOptions.Headings ? THeadings().Size(layout.UsedArea().Row2) : QSize(0, 0)),
      FPagination(layout, FBody.size(), FHeadingSize) {}

void TSheetPages::PaintPage(QPainter& painter, int page, const QRectF& target) {
    const double scale = std::min(target.width() / FPaper.width(), target.height() / FPaper.height());
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    painter.setClipRect(QRectF({}, FPaper));
    PaintHeaderFooter(painter, page);
    PaintCells(painter, page);
    painter.restore();
}

void TSheetPages::PaintCells(QPainter& painter, int page) {
    const auto [across, down] = FPagination.Page(page);
    const TLineStrips cols = StripsOf(FLayout.Cols(), across, FHeadingSize.width());
    const TLineStrips rows = StripsOf(FLayout.Rows(), down, FHeadingSize.height());
    const QRectF all(0, 0, cols.back().End(), rows.back().End());
    const TXc12PrintOptions& options = FSheet.PrintOptions;
    const Qt::Alignment alignment = (options.HorizontalCentered ? Qt::AlignHCenter : Qt::AlignLeft) |
                                    (options.VerticalCentered ? Qt::AlignVCenter : Qt::AlignTop);
    painter.translate(AlignedRect(all.size() * FPagination.Scale(), FBody, alignment).topLeft());
    painter.scale(FPagination.Scale(), FPagination.Scale());
    if (options.GridLines || options.Headings) {
        PaintRule(painter, {all.topLeft(), all.topRight()}, GridColor);
        PaintRule(painter, {all.topLeft(), all.bottomLeft()}, GridColor);
    }
    if (options.Headings)
        THeadings().Paint(painter, cols, rows);
    const std::optional<QColor> grid = options.GridLines ? std::optional(QColor(GridColor)) : std::nullopt;
    ForEachPane(cols, rows, [&](const TLineStrip& paneCols, const TLineStrip& paneRows) {
        TCellPainter(FLayout, paneCols, paneRows).Paint(painter, grid);
        FObjects.Paint(painter, paneCols, paneRows);
    });
}

void TSheetPages::PaintHeaderFooter(QPainter& painter, int page) const {
    const TXLSWorkbook& workbook = FLayout.Sheet().Workbook();
    const QFileInfo file(workbook.Manager().Filename);
    const int64_t firstNumber = FSheet.PageSetup.UseFirstPageNumber ? FSheet.PageSetup.FirstPageNumber : 1;
    const THeaderFields fields = {{u'P', QString::number(firstNumber + page)},
                                  {u'N', QString::number(PageCount())},
                                  {u'A', FSheet.Name},
                                  {u'F', file.fileName()},
                                  {u'Z', file.path() + u'/'},
                                  {u'D', QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat)},
                                  {u'T', QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat)}};
    const double scale = FSheet.HeaderFooter.ScaleWithDoc ? FPagination.Scale() : 1;
    const QPointF topLeft(FBody.left(), Margin(FSheet.PageMargins.Header, FPaper.height()));
    const QPointF bottomRight(FBody.right(), FPaper.height() - Margin(FSheet.PageMargins.Footer, FPaper.height()));
    const QRectF box(topLeft / scale, bottomRight / scale);
    const auto paint = [&](const QString& codes, Qt::Alignment side) {
        constexpr Qt::AlignmentFlag Places[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        const auto sections = ParseHeaderFooter(codes, fields, workbook.Font(), FLayout.Looks());
        for (size_t index = 0; index < sections.size(); ++index) {
            const TTextBlock block(sections[index], SheetFont(workbook.Font()), box.width(), Places[index]);
            block.Paint(painter, AlignedRect(block.Size(), box, side | Places[index]).topLeft());
        }
    };
    const auto [header, footer] = CodesOf(FSheet.HeaderFooter, page);
    painter.save();
    painter.scale(scale, scale);
    paint(header, Qt::AlignTop);
    paint(footer, Qt::AlignBottom);
    painter.restore();
}

void TSheetPages::Print(QPrinter& printer, const std::function<bool(int)>& progress) {
    int done = 0;
    const auto paint = [&](QPainter& painter, int page, const QRectF& target) {
        PaintPage(painter, page, target);
        return progress(++done);
    };
    if (!PrintWholePages(printer, PageCount(), FPaper / SheetPixelsPerInch, paint))
        throw EError("The printer did not take the pages.");
}
