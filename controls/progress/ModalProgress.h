#pragma once

#include <QDeadlineTimer>
#include <QProgressDialog>
#include <functional>

/// A modal progress bar for work on the main thread. It appears only when the work takes a while.
class TModalProgress : public QProgressDialog {
public:
    TModalProgress(QWidget* owner, int captionId, int maximum);

    /// Takes how much is done, and returns false once the user has cancelled.
    std::function<bool(int)> Handler();

private:
    QDeadlineTimer FNextRefresh;
};
