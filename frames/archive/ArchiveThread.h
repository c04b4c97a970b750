#pragma once

#include "platform/archive/Archive.h"

#include <QThread>

enum class TArchiveOutcome { Done, WrongPassword, Cancelled, Failed };

/// Does one piece of work on an archive away from the main thread. Destroying it cancels the work.
class TArchiveThread : public QThread {
    Q_OBJECT

public:
    explicit TArchiveThread(std::function<void(const TArchiveProgress&)> work) : FWork(std::move(work)) {}
    ~TArchiveThread() override;

    /// Both are known once the thread has finished.
    TArchiveOutcome Outcome() const { return FOutcome; }
    const QString& Error() const { return FError; }

signals:
    void Progress(int percent);

private:
    void run() override;

    std::function<void(const TArchiveProgress&)> FWork;
    TArchiveOutcome FOutcome = TArchiveOutcome::Failed;
    QString FError;
};
