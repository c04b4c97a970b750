#pragma once

#include "readers/documents/DocXmlEngine.h"

// The choice of content in a Word package where it offers alternatives in vocabularies that not every reader knows.

/// Of an `mc:AlternateContent`, the first choice whose required vocabularies this reader knows, else the fallback.
/// Word for the Mac, for one, offers a PDF picture under its own vocabulary and a PNG as the fallback.
const TDocXMLItem& ChosenContent(const TDocXMLItem& alternate);
