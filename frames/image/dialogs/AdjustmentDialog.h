#pragma once

#include "frames/image/dialogs/Adjustments.h"
#include "frames/image/dialogs/PreviewSource.h"
#include "image/processing/Selection.h"

#include <QDialog>
#include <QTimer>

class QTabWidget;
class TDavadOvView;

/// Shows a picture before and after an adjustment, while the user sets it.
class TAdjustmentDialog : public QDialog {
public:
    TAdjustmentDialog(QWidget* owner, TAdjustmentSet adjustments, const TIEBitmap& picture,
                      const QPainterPath& selection);

    /// What the page on show does to the real picture; empty when that is nothing.
    TImageOperation Operation() const { return OperationAt(1); }

private:
    TImageOperation OperationAt(double scale) const;
    TSettingsForm& Form() const;
    void UpdatePreview();

    TAdjustmentSet FAdjustments;
    TPreviewSource FSource;
    QPainterPath FSelection;
    QTabWidget* FTabs;
    TDavadOvView* FResult;
    QTimer FUpdateTimer;
};
