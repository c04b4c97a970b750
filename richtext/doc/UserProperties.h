#pragma once

#include "base/Bytes.h"
#include "richtext/model/Model.h"

/// Reads the properties that the author named, the second section of a compound file's document summary stream.
/// Throws EFormatError.
std::vector<TCustomProperty> ReadUserProperties(TBytes stream);

/// A document summary stream of a section of no properties but its code page, followed by one of `properties`. Empty
/// where there are none.
QByteArray WriteUserPropertiesStream(const std::vector<TCustomProperty>& properties);
