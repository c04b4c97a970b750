#pragma once

#include "frames/image/io/DialogFont.h"
#include "frames/image/io/PrintSettingsForm.h"

#include <QDialog>

class QPrinter;
class QSpinBox;
class TDavadOvView;

/// How the print dialog looks, and what it remembers from one use to the next.
struct TPrintDialogOptions : TDialogFont {
    TIEDialogsMeasureUnit DialogsMeasureUnit = ieduInches;
    TIOPrintPreviewParams PrintPreviewParams;
};

/// Lets the user lay pages out on sheets of paper, and prints them.
class TSheetPrintDialog : public QDialog {
public:
    TSheetPrintDialog(QWidget* owner, TDavadOvMIO& pages, const QString& taskName, const TPrintDialogOptions& options);

    void accept() override;

    /// As the controls show them.
    TIOPrintPreviewParams Params() const;

    /// False when the printer fails, or a page cannot be read.
    bool PrintOn(QPrinter& printer) const;

private:
    bool Print(QPainter& canvas) const;
    void ShowSheet();

    TDavadOvMIO& FPages;
    QString FTaskName;
    TPrintSettingsForm* FForm;
    TDavadOvView* FPreview;
    QSpinBox* FSheetNumber;
};

/// Runs that dialog, with the grid if `thumbnailPrinting`. True when the pages were printed; `options` then holds
/// what the user has set.
bool DoPrintPreviewDialog(QWidget* owner, TDavadOvMIO& pages, TPrintDialogOptions& options,
                          const QString& taskName = {}, bool printAnnotations = false, const QString& caption = {},
                          bool thumbnailPrinting = false);
