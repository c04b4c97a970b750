#pragma once

#include "richtext/docx/Package.h"
#include "richtext/model/Picture.h"

#include <functional>
#include <memory>

// The parts of a Word package that an embedded object or a chart carries, kept as they are for saving.

/// The start tag of the root element of an XML part, closed at once.
QByteArray RootTagOf(const QByteArray& xml);

/// An embedded object as the package keeps it, with the declarations of the namespaces that its names use. The ids
/// of its relationships become placeholders for what they lead to, which is kept with it.
/// `namespaceOf` gives the namespace that a prefix stands for in the part, or nothing.
std::shared_ptr<const TEmbeddedObject> KeptObject(const TDocXMLItem& object, const TPackagePart& source,
                                                  const std::function<std::string(std::string_view)>& namespaceOf);

/// The parts of a chart, kept for saving; null where its part is missing.
std::shared_ptr<const TChartParts> ReadChartParts(std::string_view id, const TPackagePart& source);
