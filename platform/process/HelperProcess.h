#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <optional>

/// An outside program that works for us. It speaks English and UTF-8, cannot reach the user's terminal, and ends
/// with this object, or with the thread that started it.
class THelperProcess : public QProcess {
public:
    THelperProcess();
    ~THelperProcess() override;

    /// Throws EFileError when the program is not installed. An argument that names a file whose name is not UTF-8 is
    /// passed as a link to it, since QProcess would pass such bytes on as others.
    void Launch(const QString& program, const QStringList& arguments);

    /// Ends the program, if it runs, and waits until it is gone.
    void Kill();

    bool Succeeded() const { return exitStatus() == NormalExit && exitCode() == 0; }

private:
    QString Reachable(const QString& argument);

    std::optional<QTemporaryDir> FLinks;
    int FLinkCount = 0;
};
