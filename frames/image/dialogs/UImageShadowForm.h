#pragma once

#include "frames/image/dialogs/PreviewSource.h"
#include "image/processing/Selection.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;
class TDavadOvView;

/// Lets the user choose an inner or an outer shadow and its radius.
class TImageShadowForm : public QDialog {
public:
    TImageShadowForm(QWidget* owner, const TIEBitmap& picture);

    TImageOperation Operation() const { return OperationAt(1); }
    void accept() override;

private:
    TImageOperation OperationAt(double scale) const;
    bool CheckRadiusGiven();
    void RadiusChanged();
    void UpdateShadowPreview();

    TPreviewSource FSource;
    TDavadOvView* FPreview;
    QRadioButton* FInnerShadow;
    QLineEdit* FRadiusEdit;
};
