#pragma once

#include "spreadsheet/model/Manager.h"
#include "spreadsheet/ooxml/XpgSimpleDOM.h"

// The parts of an .xlsx package that the model only carries, as XML trees. Damage in them throws EFormatError.

/// A part that is missing leaves the tree as it is.
void LoadPart(TXpgSimpleDOM& dom, const TXc12PackagePart& part);

/// The file's core properties, or else those of a new workbook.
void LoadDocPropsCore(TXpgSimpleDOM& dom, const TXc12FileData& data);

/// Points a pivot cache's definition at other cells, unless its source is no sheet.
void SetSource(TXpgSimpleDOM& cacheDefinition, const QString& area, const QString& sheet);

/// The first saved part with that relationship type, or null.
const TXLSSavedFileData* FindByType(const TXLSSavedFileDataList& parts, QStringView type);
