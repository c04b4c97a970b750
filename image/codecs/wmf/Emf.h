#pragma once

#include "base/Bytes.h"

#include <QByteArray>

#include <QSizeF>

/// Translates an enhanced metafile into an SVG drawing of its bounds, a pixel a device unit unless `drawnSize` gives
/// the size to draw them at. Where the records stop short of the end, it draws those before, and says so in
/// `isIncomplete`. EMF+ records are drawn in place of the others, which draw a likeness of the same picture, except
/// where an EMF+ record hands drawing over to them or cannot be drawn here.
QByteArray EmfToSvg(TBytes data, bool* isIncomplete = nullptr, QSizeF drawnSize = {});
