#pragma once

#include <QString>

/// Shows the desktop portal's open-with chooser for a file, and waits until the user is done with it. False when
/// there is no portal or it fails.
bool OpenWithPortal(const QString& filePath);
