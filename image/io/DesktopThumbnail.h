#pragma once

#include "image/io/ImageIO.h"

/// Loads the thumbnail that the desktop's file manager has made of a file of any kind, no larger than `desired`.
/// It fails when there is none, or when the file has changed since.
bool LoadThumbnailFromExplorer(TDavadOvIO& io, const QString& fileName, QSize desired);
