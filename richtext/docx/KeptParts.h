#pragma once

#include "base/ZipWriter.h"
#include "richtext/docx/Package.h"
#include "richtext/model/Picture.h"

#include <functional>
#include <map>
#include <memory>
#include <set>

// The parts of a Word package that an embedded object or a chart carries, kept as they are when read and added
// to the saved package as they were, each once.

/// The start tag of the root element of an XML part, closed at once.
QByteArray RootTagOf(const QByteArray& xml);

/// An embedded object as the package keeps it, with the declarations of the namespaces that its names use. The ids
/// of its relationships become placeholders for what they lead to, which is kept with it.
/// `namespaceOf` gives the namespace that a prefix stands for in the part, or nothing.
std::shared_ptr<const TEmbeddedObject> KeptObject(const TDocXMLItem& object, const TPackagePart& source,
                                                  const std::function<std::string(std::string_view)>& namespaceOf);

/// The parts of a chart, kept for saving; null where its part is missing.
std::shared_ptr<const TChartParts> ReadChartParts(std::string_view id, const TPackagePart& source);

class TKeptParts {
public:
    TKeptParts(TZipWriter& zip, QByteArray& contentTypes) : FZip(zip), FContentTypes(contentTypes) {}

    /// Adds a part of an embedded object as it was, once, with those that it refers to, and returns its target from the
    /// main part. A picture, among those whose names this writer gives, takes a name of its own.
    QByteArray AddObjectPart(const TChartParts& parts);

    /// Adds the parts of a chart as they were, each once, and returns the chart's target from the main part.
    QByteArray AddChartParts(const TChartParts& chart);

private:
    TZipWriter& FZip;
    QByteArray& FContentTypes;          ///< The overrides of the package's content types.
    std::set<QByteArray> FPackageParts; ///< Those kept as they were, by their names.
    std::map<QString, QByteArray>
        FObjectParts; ///< The names of embedded objects' parts, and the names they are kept by.
};
