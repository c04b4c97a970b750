#pragma once

#include "base/Bytes.h"

#include <QByteArray>

#include <QSizeF>

#include <functional>

/// Translates an enhanced metafile into an SVG drawing of its bounds, a pixel a device unit unless `drawnSize` gives
/// the size to draw them at. Where the records stop short of the end, it draws those before, and says so in
/// `isIncomplete`. EMF+ records are drawn in place of the others, which draw a likeness of the same picture, except
/// where an EMF+ record hands drawing over to them or cannot be drawn here. `onRecords` is told, every few records,
/// how many bytes of records are played; what it throws ends the drawing.
QByteArray EmfToSvg(TBytes data, bool* isIncomplete = nullptr, QSizeF drawnSize = {},
                    const std::function<void(size_t played)>& onRecords = {});
