#pragma once

#include "base/Bytes.h"

#include <optional>

/// Where an enhanced metafile's EMF+ records draw nothing but one Windows metafile that they hold, that metafile.
/// The GDI records beside them are what older programs make of it, with less.
std::optional<TBytes> EmbeddedWindowsMetafile(TBytes emf);
