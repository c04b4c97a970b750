#pragma once

#include "platform/desktop/KeyFile.h"

#include <QMimeType>
#include <optional>
#include <vector>

inline constexpr char EntrySection[] = "Desktop Entry";

/// An installed program, as its desktop entry describes it.
struct TDesktopApplication {
    QString Id;
    QString Name;
    QString Icon;
    QString Exec;
};

/// The type of files with this extension, given without its dot; invalid when the desktop knows none.
QMimeType MimeTypeOfExtension(const QString& extension);

std::optional<TDesktopApplication> FindApplication(const QString& id);

TKeyFile DesktopEntryOf(const TDesktopApplication& application);

/// A path as one word of an Exec value.
QString QuoteForExec(const QString& path);

/// The programs that can be handed a file, by name.
std::vector<TDesktopApplication> ListApplications();

/// The program and its arguments for opening `filePath`, which stays one argument whatever it holds.
QStringList CommandToOpen(const TDesktopApplication& application, const QString& filePath);

/// The desktop's mimeapps.list files, which say which program opens which type.
class TMimeApps {
public:
    static constexpr char DefaultsSection[] = "Default Applications";
    static constexpr char AddedSection[] = "Added Associations";

    TMimeApps();

    /// The files that may hold the user's own choices: the current desktop's, and last the common one.
    static QStringList UserListPaths();

    /// The programs chosen for exactly this type, the preferred first.
    QStringList ChosenIds(const QString& typeName) const;

    /// The program that opens the type, or else a type that it derives from.
    std::optional<TDesktopApplication> DefaultApplication(const QMimeType& type) const;

private:
    QStringList CandidateIds(const QString& typeName) const;

    std::vector<TKeyFile> FLists;  ///< The most binding first.
    std::vector<TKeyFile> FCaches; ///< What the installed programs say of themselves.
};
