#pragma once

#include "frames/UContentFrame.h"

class QVBoxLayout;

/// The view of a file that no other frame shows: its name and icon, the way to the text and hex views, and what is
/// known about its extension.
class TNativeDefaultFrame : public TContentFrame {
    Q_OBJECT

public:
    using TContentFrame::TContentFrame;

    void SetupFrame() override;
    TOpenResult OpenFile(const QString& filePath) override;

    /// Whether the file-type database knows the extension.
    bool HasFileInfo = false;

    /// Why the file's own viewer gave up, if it did.
    QString FailureReason;

private:
    void AddHeader(const QString& filePath);
    void AddViewButtons();
    void AddExtensionLink(const QString& extension);
    void ShowExtensionHint(const QString& extension);

    QVBoxLayout* FPage = nullptr;
    QVBoxLayout* FCard = nullptr;
};
