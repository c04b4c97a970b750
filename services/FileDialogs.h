#pragma once

#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

/// One entry of a file dialog's list of types.
struct TFileFilter {
    QString Title;
    QStringList Extensions; ///< Without the dot. The first is given to a name that has none.
};

/// Asks where to save, and whether to replace a file that is there. Empty when the user cancels.
QString AskSavePath(QWidget* owner, const QString& title, const QString& suggestedPath,
                    const std::vector<TFileFilter>& filters, int filterIndex = 0);

/// The path as a suggestion to which the dialog adds the filter's extension. Where the rest of the name has a dot of
/// its own, which would pass for one, the extension `fallback` is added here.
QString WithoutExtension(const QString& path, const QString& fallback);

/// Asks for a file to open, of the types `filters` name, with the bytes of its name that are not UTF-8 kept. Empty when
/// the user cancels.
QString AskOpenPath(QWidget* owner, const QString& title, const QString& startFolder, const QStringList& filters);

/// Empty when the user cancels.
QString AskFolder(QWidget* owner, const QString& title, const QString& startFolder);

/// Runs `save`. If it throws, tells the user that `path` was not written, and why, and returns false.
bool SaveOrReport(QWidget* owner, const QString& path, const std::function<void()>& save);

/// For a Save As name whose extension has no writer.
[[noreturn]] void ThrowNoWriter(const QString& path);
