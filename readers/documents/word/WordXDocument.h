#pragma once

#include "readers/documents/word/CustomWordDocument.h"

struct TDocXMLItem;
struct TWordSummaryInformation;

/// Takes what a package's core or extended properties part holds into `properties`.
void ReadPackageProperties(const QByteArray& xml, TWordSummaryInformation& properties);

/// Reads the properties and the text of a Word package, an entry for each paragraph. The properties are read first,
/// so they are there even when the text throws.
class TMSWordXDocument : public TMSCustomWordDocument {
protected:
    void CheckFile(TBytes bytes, const QString& fileName) const override;
    void ReadDocument(TBytes bytes) override;
    void LoadEmbeddedStream(TBytes stream) override;

private:
    void ParseTextPart(const QByteArray& xml, TWideStrings& list);
    QString ParagraphText(const TDocXMLItem& paragraph) const;
    QString ContentText(const TDocXMLItem& item) const;
};
