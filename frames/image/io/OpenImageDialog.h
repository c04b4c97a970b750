#pragma once

#include "image/io/MultiImageIO.h"

#include <QFileDialog>
#include <QTimer>

class QSpinBox;
class TDavadOvView;

/// Asks for an image file. It shows the one that is marked, and lets the user choose one of its pages.
class TOpenDavadOvDialog : public QFileDialog {
public:
    TOpenDavadOvDialog(QWidget* owner, const TLoadOptions& loading, bool alwaysAnimate);

    int SelectedFrame() const;

private:
    void ShowFile(const QString& path);
    void ShowFrame(int index);

    TLoadOptions FLoading;
    bool FAlwaysAnimate;
    std::unique_ptr<TDavadOvMIO> FPages;
    TDavadOvView* FPreview;
    QSpinBox* FFrame;
    QTimer FAnimation;
    int FShownFrame = 0;
};
