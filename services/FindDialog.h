#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

struct TFindRequest {
    QString Text;
    bool MatchCase = false;
    bool WholeWord = false;
    bool Backward = false;
};

/// The modeless Find dialog, for viewers that have no search bar. Its owner does the searching.
class TFindDialog : public QDialog {
    Q_OBJECT

public:
    explicit TFindDialog(QWidget* owner);

    /// Shows the dialog with its text selected. A `suggestion` that is not empty replaces the text.
    void Open(const QString& suggestion = {});

    TFindRequest Request() const;

signals:
    void FindRequested(const TFindRequest& request);

private:
    QLineEdit* FText;
    QCheckBox* FWholeWord;
    QCheckBox* FMatchCase;
    QRadioButton* FUp;
};
