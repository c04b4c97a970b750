#pragma once

#include "base/Bytes.h"
#include "image/core/FileTypes.h"

#include <QString>

/// The format that the bytes look like; ioUnknown when none does. Never throws.
TIOFileType DetectImageFormat(TBytes data);

/// The same for a file, whose extension settles what the content cannot. With `strict`, a file whose content and
/// extension disagree is ioUnknown.
TIOFileType DetectFileFormat(const QString& fileName, bool strict);

/// The same for the bytes of a file already read, with its name.
TIOFileType DetectFileFormat(TBytes data, const QString& fileName, bool strict);
