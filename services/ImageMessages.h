#pragma once

#include <QString>

/// The image library speaks English, as it runs where no texts are at hand. A message of its own that a user can see
/// is given here in the current language; any other message stays as it is.
QString LocalizedImageMessage(const QString& message);
