#pragma once

#include "base/Errors.h"
#include "spreadsheet/model/EnumSet.h"

#include <QStringList>
#include <functional>

enum class TXLSErrorLevel { xelMessage, xelHint, xelWarning, xelError, xelFatal, xelDebug };
using enum TXLSErrorLevel;
using TXLSErrorLevels = TEnumSet<TXLSErrorLevel>;

/// The numbered messages: 1000s encryption, 2000s XML, 3000s content, 4000s formula syntax, 5000s built-in names,
/// 6000s use of the engine, 7000s the check of a calculation.
enum class TXLSMessage {
    None = 0,
    UnknownEncryption = 1002,
    PasswordMissing = 1003, ///< The argument is the default password of the format.
    PasswordWrong = 1004,
    DirectWriteSameCell = 1005,
    XmlRead = 2001,
    DamagedPart = 2002,
    NameNotFound = 3001,
    CircularFormula = 3002,
    DuplicateSheetName = 3003,
    InvalidCellRef = 3004,
    InvalidCellValue = 3005,
    UnknownImageType = 3006,
    UnsupportedImageType = 3007,
    ImageError = 3008,
    MergedCellCut = 3009,
    NotATextBox = 3101,
    NotAShape = 3102,
    UnknownErrorConstant = 4001,
    InvalidExponent = 4002,
    InvalidFraction = 4003,
    MissingEndQuote = 4004,
    InvalidArrayConstant = 4005,
    FormulaError = 4006,
    MissingParenthesis = 4007,
    InvalidUse = 4008,
    MissingExpression = 4009,
    InvalidFormulaRef = 4010,
    InvalidSheetName = 4011,
    InvalidWorkbookName = 4012,
    Missing = 4013,
    InvalidR1C1Ref = 4014,
    MissingOperand = 4015,
    UnknownSheet = 4016,
    UnknownExternalSheet = 4017,
    InvalidOperator = 4018,
    UnknownName = 4019,
    MissingArgument = 4020,
    TooManyArguments = 4021,
    RaggedArray = 4022,
    TableError = 4023,
    UnknownTable = 4024,
    UnknownTableColumn = 4025,
    UnknownTableSpecial = 4026,
    TableMissingBracket = 4027,
    TableOperator = 4028,
    TableSpecialsCombination = 4029,
    TableSpecialsFirst = 4030,
    EmptyName = 4031,
    DuplicateName = 4032,
    InvalidHyperlinkRef = 4033,
    FormulaTooDeep = 4034,
    UnknownBuiltInName = 5001,
    BuiltInNameNotFound = 5002,
    FilenameMissing = 6001,
    NoEngine = 6002,
    WorkbookNotEmpty = 6003,
    MultipleAreas = 6004,
    InvalidSimpleTag = 6005,
    ResultMismatch = 7001,
};

/// A message's text, with `argument` in its place.
QString XLSMessageText(TXLSMessage message, const QString& argument = {});

/// Counts the problems that do not have to stop the engine, and hands them to a list or a listener.
class TXLSErrorManager {
public:
    std::function<void(TXLSErrorLevel level, const QString& text)> OnError;
    TXLSErrorLevels Filter = {xelDebug}; ///< The levels that OnError does not hear.
    bool SaveToList = false;
    QStringList ErrorList;
    TXLSMessage LastError = TXLSMessage::None;
    bool IgnoreErrors = false;
    bool IgnoreXMLWarnings = true;

    void Clear();
    void Message(const QString& text);
    void Debug(const QString& text);
    void Hint(const QString& argument, TXLSMessage message);
    void Warning(const QString& argument, TXLSMessage message);

    /// Throws EFormatError when neither a list nor a listener takes it.
    void Error(const QString& argument, TXLSMessage message);

    /// Throws EFormatError when there is no listener.
    void Fatal(const QString& argument, TXLSMessage message);

    // Each count includes the graver ones.
    int FatalCount() const { return FFatalCount; }
    int ErrorCount() const { return FErrorCount + FatalCount(); }
    int WarningCount() const { return FWarningCount + ErrorCount(); }
    int HintCount() const { return FHintCount + WarningCount(); }

private:
    /// Whether the listener heard it.
    bool Report(TXLSErrorLevel level, const QString& text);

    int FHintCount = 0;
    int FWarningCount = 0;
    int FErrorCount = 0;
    int FFatalCount = 0;
};
