#pragma once

#include "spreadsheet/model/CellAreas.h"

#include <optional>
#include <string_view>

struct TXLSLocale;
class TXLSWorksheet;

struct TCSVImportOptions {
    TXLSCellRef Start;
    char Separator = ',';
    bool Quoted = true; ///< Fields may stand in double quotes, as in RFC 4180.
};

/// Stores each field of UTF-8 text as a Boolean, a number in any form that can be typed (with the format that shows
/// it so), a date or a string; quotes only keep separators and line ends in a field. A date is taken in the region's
/// order, as in ISO 8601, or with its month's name, and must give its year; a column with a date that can only be read
/// with its day and month the other way round is read so throughout.
/// Returns the number of cells stored. Text that does not fit the sheet throws EFormatError. Nothing is calculated.
int64_t ImportCSVLines(TXLSWorksheet& sheet, std::string_view text, const TCSVImportOptions& options = {});

/// How a field reads as a number that is no date; none for any other field.
std::optional<double> CSVFieldNumber(QStringView text, const TXLSLocale& locale);

/// How a field reads as a date or a time, in days since 1899-12-30; none for any other field.
std::optional<double> CSVFieldMoment(QStringView text, const TXLSLocale& locale);

/// The same for a text file in any encoding. False when it held no field.
bool ImportCSVFile(TXLSWorksheet& sheet, const QString& filename, const TCSVImportOptions& options = {});

struct TCSVExportOptions {
    char Separator = ',';
    char Quote = '"';
    bool QuoteText = false; ///< Also those strings and errors that do not need it.
    bool Formatted = false; ///< Numbers go through their number formats.
    bool Formulas = false;  ///< In place of their results.
    TBaseCellAreas Areas;   ///< Written one after another; none means the used area.
};

/// Writes UTF-8 with CR LF line ends. A number that shows as a date or a time is written as shown, so that it reads
/// back as one, and so is any other number whose shown text reads back as the same number.
void ExportCSVFile(const TXLSWorksheet& sheet, const QString& filename, const TCSVExportOptions& options = {});
