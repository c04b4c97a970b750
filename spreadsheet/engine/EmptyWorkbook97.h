#pragma once

class TXLSWorkbook;

/// Gives a workbook without sheets the formats and the one sheet of a new .xls file.
void FillEmptyWorkbook97(TXLSWorkbook& workbook);
