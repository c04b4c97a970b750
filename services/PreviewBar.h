#pragma once

#include "services/ToolStrip.h"

class QDialog;
class QLabel;

/// The bar above a print preview: Print, the buttons that turn the page, and which page it is.
class TPreviewBar : public TToolStrip {
    Q_OBJECT

public:
    TPreviewBar();

    /// `page` counts from 0.
    void ShowPage(int page, int pageCount);

    /// Lays a dialog out as a preview window, with this bar above `preview`.
    void FillDialog(QDialog& dialog, QWidget* preview);

signals:
    void PrintRequested();
    void TurnRequested(int step);

private:
    QAction* AddTurnButton(int step);

    QAction* FPrevAction = nullptr;
    QAction* FNextAction = nullptr;
    QLabel* FPagesLabel;
};
