#include "base/Errors.h"
#include "frames/UContentFrame.h"
#include "frames/image/dialogs/PrintPreviewDialog.h"
#include "services/Printing.h"
#include "shell/LMXMain.h"
#include "tools/lxprobe/DialogAnswers.h"
#include "tools/lxprobe/Verbs.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

/// Answers the dialogs of File > Print as a user who wants every page: the frame's own print or preview dialog goes on
/// to print, the print dialog is confirmed as it stands, and everything else is cancelled.
void AnswerAsPrintingUser(QDialog& dialog) {
    if (auto* print = dialog.findChild<QAbstractButton*>("PrintButton"))
        print->click();
    else if (qobject_cast<QPrintDialog*>(&dialog) || dynamic_cast<TImagePrintDialog*>(&dialog))
        dialog.accept();
    else
        dialog.reject();
}

} // namespace

void RunPrint(const QStringList& given) {
    // The developer's own preferences are neither used nor changed.
    const QTemporaryDir userData;
    qputenv("XDG_DATA_HOME", userData.path().toUtf8());
    NeedApplication();
    QStringList arguments = given;
    bool isNumber = false;
    const int copies = TakeOption(arguments, "--copies", "1").toInt(&isNumber);
    if (!isNumber || copies < 1 || arguments.size() < 2)
        throw EError("The copies must be a number from 1.");
    const QString output = QDir::current().absoluteFilePath(arguments[1]);
    QFile::remove(output);

    TDialogAnswers user(AnswerAsPrintingUser);
    TForm1 window(QApplication::applicationFilePath());
    window.show();
    window.OpenFile(arguments[0]);
    if (!window.CurrentFrame())
        throw EFileError(user.Message);
    if (!window.CurrentFrame()->RespondsToPrint())
        throw EError("The file is shown in a frame that does not print.");
    QPrinter& printer = SharedPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output);
    printer.setCopyCount(copies);
    window.Actions()[TCommand::FileMenuPrintAction]->trigger();
    if (!user.Message.isEmpty())
        throw EError(user.Message);
    if (!QFileInfo(output).isFile())
        throw EError("Nothing was printed.");
}
