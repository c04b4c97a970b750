#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

/// What a dialog shows while it writes files: a caption, a bar, Cancel, and a button that leads to the result.
class TProgressPanel : public QWidget {
    Q_OBJECT

public:
    explicit TProgressPanel(const QString& gotoFolderCaption, QWidget* parent = nullptr);

    /// Shows `activity` as under way, with an empty bar.
    void ShowWorking(const QString& activity);
    void SetPercent(int percent);

    /// Shows how the work ended, and turns Cancel into OK.
    void ShowEnded(const QString& outcome, bool succeeded);

signals:
    void CancelClicked();
    void GotoFolderClicked();

private:
    QWidget* FIndicator;
    QLabel* FLabel;
    QProgressBar* FBar;
    QPushButton* FCancelButton;
};
