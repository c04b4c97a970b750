#pragma once

#include <QProcess>

/// An outside program that works for us. It speaks English and UTF-8, cannot reach the user's terminal, and ends
/// with this object, or with the thread that started it.
class THelperProcess : public QProcess {
public:
    THelperProcess();
    ~THelperProcess() override;

    /// Throws EFileError when the program is not installed.
    void Launch(const QString& program, const QStringList& arguments);

    /// Ends the program, if it runs, and waits until it is gone.
    void Kill();

    bool Succeeded() const { return exitStatus() == NormalExit && exitCode() == 0; }
};
