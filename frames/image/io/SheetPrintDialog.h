#pragma once

#include "image/io/print/ThumbnailSheet.h"

#include <QDialog>

class QPrinter;
class QSpinBox;
class TDavadOvView;
class TSettingsForm;

/// Lets the user lay pages out on sheets of paper, and prints them.
class TSheetPrintDialog : public QDialog {
public:
    /// It starts with one page a sheet, or with `thumbnailPrinting` with a grid.
    TSheetPrintDialog(QWidget* owner, TDavadOvMIO& pages, const QString& taskName, bool printAnnotations,
                      bool thumbnailPrinting);

    void accept() override;

    /// False when the printer fails, or a page cannot be read.
    bool PrintOn(QPrinter& printer) const;

private:
    TThumbnailSheet Sheet() const;
    void ShowSheet();

    TDavadOvMIO& FPages;
    QString FTaskName;
    bool FPrintAnnotations;
    TSettingsForm* FForm;
    TDavadOvView* FPreview;
    QSpinBox* FSheetNumber;
};

/// Runs that dialog. True when the pages were printed.
bool DoPrintPreviewDialog(QWidget* owner, TDavadOvMIO& pages, const QString& taskName = {},
                          bool printAnnotations = false, const QString& caption = {}, bool thumbnailPrinting = false);
