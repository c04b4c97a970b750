#pragma once

#include "readers/documents/BaseDocument.h"
#include "readers/documents/SummaryInformation.h"

struct TDocXMLItem;

/// Reads the description and the main body of a FictionBook 2 e-book.
class TFictionBook : public TMSWBaseDocument {
public:
    TWordSummaryInformation SummaryInformation;

    /// False when the XML was not that of a book, which leaves the text empty.
    bool HasBook() const { return FHasBook; }

protected:
    void ClearDocument() override;
    void ReadDocument(TBytes bytes) override;

private:
    void ReadDescription(const TDocXMLItem& description);
    void WalkBody(const TDocXMLItem& item);

    bool FHasBook = false;
};
