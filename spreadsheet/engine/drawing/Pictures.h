#pragma once

#include "spreadsheet/model/Manager.h"

#include <QSize>

/// In pixels, from the file's header; a metafile counts 96 to the inch. Empty when the header gives none.
QSize GetImageSize(const QByteArray& bytes, TXc12ImageType type);

// These give the picture's index among the workbook's images, where one of the same name is shared. The name tells the
// type. A picture that cannot be read gives a warning and -1.

int LoadPictureFromStream(TXc12Manager& manager, const QByteArray& bytes, const QString& name);

/// A ".bmp" file is stored as PNG.
int LoadPictureFromFile(TXc12Manager& manager, const QString& filename);
