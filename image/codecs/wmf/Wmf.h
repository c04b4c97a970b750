#pragma once

#include "base/Bytes.h"

#include <QByteArray>
#include <QSizeF>

#include <functional>
#include <optional>

/// Translates a Windows metafile ([MS-WMF]) into an SVG drawing of its size at 96 dots per inch. Where the records
/// stop short of the end, it draws those before, and says so in `isIncomplete`. `onRecords` is told, every few
/// records, how many bytes of records are played; what it throws ends the drawing.
QByteArray WmfToSvg(TBytes data, bool* isIncomplete = nullptr,
                    const std::function<void(size_t played)>& onRecords = {});

/// The size in pixels that the metafile is drawn at.
QSizeF WmfSize(TBytes data);

bool WMFProbe(TBytes data);

/// The enhanced metafile that comment escapes of a Windows metafile hold, whole, where they hold one: it is the picture
/// that the records beside them draw with less.
std::optional<QByteArray> EnhancedMetafileInEscapes(TBytes data);
