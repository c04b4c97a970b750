#pragma once

#include "base/ZipWriter.h"
#include "richtext/model/Picture.h"

#include <map>
#include <set>

// The parts of embedded objects and charts that a Word package keeps as they were, each added to it once.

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
