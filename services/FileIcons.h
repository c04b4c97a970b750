#pragma once

#include <QIcon>

/// The desktop's icon for a file of this name, else ours for its sort of file; a folder's for a folder. The file itself
/// is not read.
QIcon FileIcon(const QString& path);
