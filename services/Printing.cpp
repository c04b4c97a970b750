#include "services/Printing.h"

#include "services/LocalizedTexts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace {

// A printer must not outlive the application object.
std::unique_ptr<QPrinter> Printer;

} // namespace

QPrinter& SharedPrinter() {
    if (!Printer) {
        Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        Printer->setPageSize(QPageSize(QPageSize::Letter));
        Printer->setPageMargins({1, 1, 1, 1}, QPageLayout::Inch);
        qAddPostRoutine([] { Printer.reset(); });
    }
    return *Printer;
}

void ShowPrintSetup(QWidget* owner) {
    QPrintDialog dialog(&SharedPrinter(), owner);
    dialog.setWindowTitle(GetLocalizedString(410));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (const auto* buttons = dialog.findChild<QDialogButtonBox*>({}, Qt::FindDirectChildrenOnly))
        buttons->button(QDialogButtonBox::Ok)->setText(GetLocalizedString(1));
    dialog.exec();
}

void ShowPageSetup(QWidget* owner) {
    QPageSetupDialog(&SharedPrinter(), owner).exec();
}

bool AskToPrint(QWidget* owner, int pageCount) {
    QPrinter& printer = SharedPrinter();
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, pageCount > 0);
    if (pageCount > 0)
        dialog.setMinMax(1, pageCount);
    return dialog.exec() == QDialog::Accepted;
}
