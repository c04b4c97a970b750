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

/// The format to read a file as: where the probe of the format that its name calls for refuses the bytes and they
/// plainly are another format, as with a picture saved or renamed under a wrong extension, that one; where its
/// name's format has no probe, ioByExtensionThenContent; otherwise ioByExtension.
TIOFileType FormatToRead(TBytes data, const QString& fileName);
