#pragma once

#include <QPageLayout>
#include <QRectF>
#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QPrinter;
class QWidget;

/// The printer and page that the user chose last, for every frame. It starts with the printer's own paper and margins
/// of an inch.
QPrinter& SharedPrinter();

/// Lets the user choose the printer and its properties, without printing.
void ShowPrintSetup(QWidget* owner);
void ShowPageSetup(QWidget* owner);

/// Whether the user chose a paper in Page Setup or Print Setup; it then holds over the one that a file asks for.
bool IsPaperChosen();

/// The paper of that size in points, upright or turned as its sides say.
QPageLayout PaperLayout(QSizeF points, const QMarginsF& margins = {});

/// Gives the printer, for one job, the paper that a file asks for, and takes it back after. A document's section holds
/// over the paper chosen in Page Setup; the page of a picture, a sheet or a PDF yields to it.
class TJobPaper {
public:
    enum class TPriority { OverChosenPaper, BelowChosenPaper };

    TJobPaper(QPrinter& printer, std::optional<QSizeF> points, TPriority priority);
    ~TJobPaper();

    /// Whether the printer still has the file's paper: the user may have picked another in the print dialog.
    bool IsFilePaper() const;

private:
    QPrinter& FPrinter;
    QPageLayout FBefore;
    std::optional<QPageLayout> FFilePaper;
};

/// How often the pages must be sent: once where the printer makes the copies itself.
int CopiesToSend(const QPrinter& printer);

/// Shows the print dialog on SharedPrinter; true when the user wants to print. With a page count it offers a range,
/// which the printer's fromPage and toPage then hold (both 0 for all pages).
bool AskToPrint(QWidget* owner, int pageCount = 0);

/// The pages that the user asked for, counted from 0, in the order of printing.
std::vector<int> WantedPages(const QPrinter& printer, int pageCount);

/// Paints a page, counted from 0, into `target`. False cancels the rest.
using TPagePainter = std::function<bool(QPainter& painter, int page, const QRectF& target)>;

/// Prints the printer's range of pages that have margins of their own, copy after copy. A page keeps its true size
/// unless the paper is smaller. False when the printer fails.
/// Where `paperOf` is given, each page is printed on the paper that it gives for it, in inches.
bool PrintWholePages(QPrinter& printer, int pageCount, QSizeF paperInches, const TPagePainter& paintPage,
                     const std::function<QSizeF(int page)>& paperOf = {});
