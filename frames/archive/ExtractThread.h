#pragma once

#include "platform/archive/Archive.h"

#include <QThread>

/// Damaged is the archive's fault; Failed is the system's, such as a full disk.
enum class TArchiveOutcome { Done, WrongPassword, Cancelled, Damaged, Failed };

/// Extracts an archive, or only its list of items, away from the main thread. Destroying it cancels the work.
class TExtractThread : public QThread {
    Q_OBJECT

public:
    explicit TExtractThread(std::function<void(const TArchiveProgress&)> work) : FWork(std::move(work)) {}
    ~TExtractThread() override;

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
