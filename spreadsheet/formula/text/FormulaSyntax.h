#pragma once

#include "spreadsheet/model/ErrorManager.h"
#include "spreadsheet/model/Locale.h"

#include <exception>

/// The separators of formula text. As constructed they are those of files, whatever the user's region.
struct TFormulaSyntax {
    QChar DecimalSep = u'.';
    QChar ListSep = u',';
    QChar ArrayColSep = u',';
    QChar ArrayRowSep = u';';
    /// Linked workbooks are written by file name, as users see them, rather than by number.
    bool NamesLinks = false;

    /// What the users of a region type and see.
    static TFormulaSyntax ForUsers(const TXLSLocale& locale) {
        return {locale.DecimalSeparator, locale.ListSeparator, locale.ColSeparator(), u';', true};
    }
};

/// Formula text that cannot be encoded.
class EFormulaSyntax : public std::exception {
public:
    explicit EFormulaSyntax(TXLSMessage fault, QStringView detail = {}) : Fault(fault), Detail(detail.toString()) {}

    const char* what() const noexcept override { return "Error in formula"; }

    TXLSMessage Fault;
    QString Detail;
};
