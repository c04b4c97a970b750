#pragma once

#include "richtext/model/Model.h"

// The package's parts of document properties, docProps/core.xml, app.xml and custom.xml, as read and as written.

/// The properties that the author named, each with a value of one of the package's types.
std::vector<TCustomProperty> ReadCustomProperties(const QByteArray& xml);

/// The title, the author and the other properties of the package; empty where the document has none.
QByteArray CorePropertiesPart(const TWordSummaryInformation& properties);

/// The extent of the document as it was laid out; empty where it is not known.
QByteArray ExtendedPropertiesPart(const TWordSummaryInformation& properties);

/// The properties that the author named; empty where there are none.
QByteArray CustomPropertiesPart(const std::vector<TCustomProperty>& properties);
