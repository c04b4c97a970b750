#pragma once

#include <QDialog>

class ISourceEditor;
class QPrinter;
class QPrintPreviewWidget;
class TPreviewBar;

/// Lets the user leaf through the printed pages of source code, and print them.
class TSyntPreviewForm : public QDialog {
    Q_OBJECT

public:
    /// `title` heads each page.
    TSyntPreviewForm(QWidget* owner, ISourceEditor& editor, const QString& title);

private:
    void AddZoomButtons(TPreviewBar& bar);
    void PaintPages(QPrinter* printer);
    void Print();

    ISourceEditor& FEditor;
    QString FTitle;
    QPrintPreviewWidget* FPreview;
};
