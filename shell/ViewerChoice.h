#pragma once

#include <QStringList>

enum class TViewerKind {
    Default = 0,
    Text = 1,
    Pdf = 2,
    AudioVideo = 3,
    Image = 4,
    Spreadsheet = 6,
    Web = 7,
    IWork = 8,
    Archive = 9,
    SourceCode = 10,
    Email = 11,
};

// In lower case, without the dot.
extern const QStringList SourceCodeExtensions;
extern const QStringList DocumentExtensions;
extern const QStringList AudioExtensions;
extern const QStringList VideoExtensions;
extern const QStringList PdfExtensions;
extern const QStringList ArchiveExtensions;
extern const QStringList ImageExtensions;
extern const QStringList CameraRawExtensions;
extern const QStringList SpreadsheetExtensions;
extern const QStringList WebPageExtensions;
extern const QStringList IWorkExtensions;
extern const QStringList EmailExtensions;

/// Chooses by the name alone: by a listed extension, else by one that a listed extension begins with.
TViewerKind ChooseViewerKind(const QString& filePath);

/// The entries of the Open dialog's list of types.
QStringList OpenDialogFilters();
