#pragma once

#include "frames/image/dialogs/PreviewSource.h"

#include <QDialog>

class QPrinter;
class TSettingsForm;

/// Lets the user lay a picture out on the page, and prints it.
class TImagePrintDialog : public QDialog {
public:
    /// `picture` must outlive the dialog.
    TImagePrintDialog(QWidget* owner, const TIEBitmap& picture, QSize dpi);

    void accept() override;

    /// False when the printer fails.
    bool PrintOn(QPrinter& printer) const;

private:
    class TPagePreview;

    /// Paints in the coordinates of the paper, where an inch has `resolution` units.
    void PaintPicture(QPainter& painter, const TIEBitmap& bitmap, QSizeF paperInches, double resolution) const;

    const TIEBitmap& FPicture;
    TPreviewSource FSource;
    QSizeF FInches; ///< The picture's own size.
    TSettingsForm* FForm;
};
