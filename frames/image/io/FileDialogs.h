#pragma once

#include "image/io/ImageIO.h"
#include "image/io/MultiImageIO.h"

class QWidget;

/// How an open or save dialog for images starts. Filters are written as in "Bitmaps|*.bmp;*.dib|Icons|*.ico".
struct TImageDialogOptions {
    QString Title;
    QString InitialDir;
    QString InitialFileName;

    /// In place of the filters that the format registry gives.
    QString Filter;

    /// After the others.
    QString ExtendedFilters;

    /// The filter that is chosen at first: by its number from 1, or else by its format.
    int FilterIndex = 0;
    TIOFileType DefaultFilter = ioUnknown;

    /// The only format of the registry that is offered.
    TIOFileType LimitToFileType = ioUnknown;

    /// The preview steps through the pages of any file, and not only of a GIF animation.
    bool AlwaysAnimate = false;
};

// These return the chosen name, or nothing when the user cancels. They neither load nor save.

/// Sets `io.Params.ImageIndex` to the page that was chosen in the preview.
QString ExecuteOpenDialog(QWidget* owner, TDavadOvIO& io, const TImageDialogOptions& options = {});

/// Several names are joined by "|".
QString ExecuteOpenDialog(QWidget* owner, TDavadOvMIO& pages, const TImageDialogOptions& options = {},
                          bool multiSelect = false);

// The format options that the user sets go to the parameters, of every page where there are several.
QString ExecuteSaveDialog(QWidget* owner, TDavadOvIO& io, const TImageDialogOptions& options = {});
QString ExecuteSaveDialog(QWidget* owner, TDavadOvMIO& pages, const TImageDialogOptions& options = {});
