#pragma once

#include "image/io/ImageIO.h"

/// An image file as a Pascal constant, as C byte values or in Base64; or the picture itself drawn in characters.
enum class TIETextFormat { ietfPascal, ietfHex, ietfBase64, ietfASCIIArt };
using enum TIETextFormat;

/// Lines end in CR LF, and the Pascal constant is named after `io.Params.FileName`. Throws EError.
QByteArray SaveToText(TDavadOvIO& io, TIOFileType type, TIETextFormat format);

/// Only Base64 can be read back; the other formats throw EError.
bool LoadFromText(TDavadOvIO& io, const QByteArray& text, TIETextFormat format);
