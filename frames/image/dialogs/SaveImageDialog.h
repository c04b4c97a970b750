#pragma once

#include "image/core/IOParams.h"

#include <QFileDialog>

/// Asks where to save a picture. It shows the picture, and offers the options of the chosen format.
class TSaveDavadOvDialog : public QFileDialog {
public:
    /// The options are set in `params`.
    TSaveDavadOvDialog(QWidget* owner, const QString& folder, const TIEBitmap& picture, TIOParamsVals& params);

private:
    TIOFileType ChosenType() const;
    void FilterSelected(const QString& filter);
    void EditOptions();

    TIOParamsVals& FParams;
};
