#pragma once

#include "spreadsheet/engine/text/FormattedText.h"

#include <QByteArray>

class TXc12DataStyleSheet;

/// The text of a cell as a small RTF document.
QByteArray WriteCellRTF(const TXLSFormattedText& text, const TXc12DataStyleSheet& styles);

/// The text of an RTF document and its character formats, whose fonts join the style sheet. All else is dropped.
/// A damaged document throws EFormatError.
TXLSRichText ReadCellRTF(std::string_view rtf, TXc12DataStyleSheet& styles);
