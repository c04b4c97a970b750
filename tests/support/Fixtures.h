#pragma once

#include <QStringList>
#include <QTemporaryDir>
#include <ostream>

/// A folder that lasts as long as the object.
class TScratchFolder {
public:
    TScratchFolder() = default;
    TScratchFolder(TScratchFolder&&) = default;
    /// Also takes away files whose names are not UTF-8, which Qt does not see.
    ~TScratchFolder();

    QString Path(const QString& name = {}) const { return name.isEmpty() ? FFolder.path() : FFolder.filePath(name); }

    /// Creates a file and returns its path.
    QString Write(const QString& name, const QByteArray& content) const;

private:
    QTemporaryDir FFolder;
};

/// Points SANE at its simulated scanner alone, with the given settings of that backend. The backend stays loaded
/// after SANE lets it go, so that what it leaves behind is still its own when leaks are counted.
void UseSimulatedScanner(const TScratchFolder& settings, const QByteArray& backendSettings = {});

/// The standard output of an independent program. The test fails unless it ends with status 0.
QByteArray RunProgram(const QString& program, const QStringList& arguments, const QByteArray& input = {});

// These let failed expectations show Qt's strings.
void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QByteArray& bytes, std::ostream* out);
std::ostream& operator<<(std::ostream& out, const QString& text);
