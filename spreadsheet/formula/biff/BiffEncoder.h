#pragma once

#include "base/Bytes.h"
#include "spreadsheet/formula/biff/BiffPtgs.h"

class TXc12Manager;

/// The BIFF8 tokens of a formula that TXLSFormulaHandler has encoded. `returnClass` is how its owner takes the result.
/// Sheets that the workbook's EXTERNSHEET table lacks are added to it. Throws EError for what BIFF8 tokens cannot
/// say: cells beyond IV65536, long strings, array constants, tables, unknown names and newer functions.
QByteArray EncodeBiffFormula(TBytes ptgs, TXc12Manager& manager, TBiffClass returnClass = TBiffClass::Value);
