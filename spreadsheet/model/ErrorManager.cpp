#include "spreadsheet/model/ErrorManager.h"

#include <algorithm>

namespace {

using enum TXLSMessage;

const struct TMessageText {
    TXLSMessage Message;
    const char* Text;
} MessageTexts[] = {
    {UnknownEncryption, "Unknown type of encryption"},
    {PasswordMissing, "File is encrypted, password missing. If you think the file is unencrypted, try \"%s\""},
    {PasswordWrong, "File is encrypted, password is wrong."},
    {DirectWriteSameCell, "Direct write: Cell columna and row can not be the same as previous"},
    {XmlRead, "XML read error: \"%s\""},
    {DamagedPart, "A part of the workbook is left out: %s"},
    {NameNotFound, "Can not find Defined Name \"%s\""},
    {CircularFormula, "Circular formula \"%s\""},
    {DuplicateSheetName, "There is allready a sheet with name \"%s\""},
    {InvalidCellRef, "Invalid cell reference \"%s\""},
    {InvalidCellValue, "Invalid cell value"},
    {UnknownImageType, "Unknown image type \"%s\""},
    {UnsupportedImageType, "Unsupported image type \"%s\" Use JPEG or PNG images"},
    {ImageError, "Image error"},
    {MergedCellCut, "Can not change part of a merged cell"},
    {NotATextBox, "Can not edit this shape as Text box"},
    {NotAShape, "Can not edit this shape"},
    {UnknownErrorConstant, "Unknown error constant \"%s\""},
    {InvalidExponent, "Invalid exponent value"},
    {InvalidFraction, "Invalid fractional number"},
    {MissingEndQuote, "Missing end quote character"},
    {InvalidArrayConstant, "Invalid array constant"},
    {FormulaError, "Error in formula"},
    {MissingParenthesis, "Missing right paranthesis"},
    {InvalidUse, "Invalid use of \"%s\""},
    {MissingExpression, "Missing expression after \"%s\""},
    {InvalidFormulaRef, "Invalid cell reference"},
    {InvalidSheetName, "Invalid sheet name"},
    {InvalidWorkbookName, "Invalid workbook name"},
    {Missing, "Missing \"%s\""},
    {InvalidR1C1Ref, "Invalid R1C1 reference"},
    {MissingOperand, "Missing operand"},
    {UnknownSheet, "Uknown sheet name \"%s\""},
    {UnknownExternalSheet, "Uknown external sheet \"%s\""},
    {InvalidOperator, "Invalid use of operator"},
    {UnknownName, "Uknown name \"%s\""},
    {MissingArgument, "Missing argument for function \"%s\""},
    {TooManyArguments, "To many arguments for function \"%s\""},
    {RaggedArray, "Array constant columns not the same on each row"},
    {TableError, "Error in table \"%s\""},
    {UnknownTable, "Unknown table \"%s\""},
    {UnknownTableColumn, "Unknown table columns \"%s\""},
    {UnknownTableSpecial, "Unknown table special \"%s\""},
    {TableMissingBracket, "Table \"%s\" is missing end bracket\""},
    {TableOperator, "Invalid use of operator in table"},
    {TableSpecialsCombination, "Invalid combination if table specials"},
    {TableSpecialsFirst, "Table specials must be first in expression"},
    {EmptyName, "Name text is empty"},
    {DuplicateName, "Name \"%s\" is allready defined"},
    {InvalidHyperlinkRef, "Invalid reference \"%s\" in hyperlink"},
    {FormulaTooDeep, "Formula \"%s\" is nested too deeply"},
    {UnknownBuiltInName, "Unknown built in name \"%s\""},
    {BuiltInNameNotFound, "Can not find built in name \"%s\""},
    {FilenameMissing, "Filename is missing in %s"},
    {NoEngine, "No ZEZAridErozoZE defined"},
    {WorkbookNotEmpty, "Workbook not empty. Data will be discarded when changing filetype."},
    {MultipleAreas, "%s can not be performed on multiple selected areas"},
    {InvalidSimpleTag, "Invalid simple tag \"%s\""},
    {ResultMismatch, "Formula result in cell \"%s\" do not match."},
};

QString Numbered(char prefix, TXLSMessage message, const QString& argument) {
    return QChar::fromLatin1(prefix) + QString::number(int(message)) + ": " + XLSMessageText(message, argument);
}

} // namespace

QString XLSMessageText(TXLSMessage message, const QString& argument) {
    const auto found = std::ranges::find(MessageTexts, message, &TMessageText::Message);
    return found == std::end(MessageTexts) ? QString() : QString::fromLatin1(found->Text).replace("%s", argument);
}

void TXLSErrorManager::Clear() {
    ErrorList.clear();
    FHintCount = FWarningCount = FErrorCount = FFatalCount = 0;
}

void TXLSErrorManager::Message(const QString& text) {
    Report(xelMessage, text);
}

void TXLSErrorManager::Debug(const QString& text) {
    Report(xelDebug, text);
}

void TXLSErrorManager::Hint(const QString& argument, TXLSMessage message) {
    ++FHintCount;
    Report(xelHint, Numbered('H', message, argument));
}

void TXLSErrorManager::Warning(const QString& argument, TXLSMessage message) {
    if (IgnoreXMLWarnings && message == XmlRead)
        return;
    ++FWarningCount;
    Report(xelWarning, Numbered('W', message, argument));
}

void TXLSErrorManager::Error(const QString& argument, TXLSMessage message) {
    LastError = message;
    if (IgnoreErrors)
        return;
    ++FErrorCount;
    const QString text = Numbered('E', message, argument);
    if (!Report(xelError, text) && !SaveToList)
        throw EFormatError(text);
}

void TXLSErrorManager::Fatal(const QString& argument, TXLSMessage message) {
    ++FFatalCount;
    if (!Report(xelFatal, Numbered('F', message, argument)))
        throw EFormatError(argument);
}

bool TXLSErrorManager::Report(TXLSErrorLevel level, const QString& text) {
    if (SaveToList)
        ErrorList << text;
    const bool heard = OnError && (level == xelFatal || !Filter.Has(level));
    if (heard)
        OnError(level, text);
    return heard;
}
