#pragma once

#include "spreadsheet/model/CellAreas.h"

enum class TXc12DataValidationType : uint8_t {
    x12dvtNone,
    x12dvtWhole,
    x12dvtDecimal,
    x12dvtList,
    x12dvtDate,
    x12dvtTime,
    x12dvtTextLength,
    x12dvtCustom
};
using enum TXc12DataValidationType;

enum class TXc12DataValidationErrorStyle : uint8_t { x12dvesStop, x12dvesWarning, x12dvesInformation };
using enum TXc12DataValidationErrorStyle;

enum class TXc12DataValidationImeMode : uint8_t {
    x12dvimNoControl,
    x12dvimOff,
    x12dvimOn,
    x12dvimDisabled,
    x12dvimHiragana,
    x12dvimFullKatakana,
    x12dvimHalfKatakana,
    x12dvimFullAlpha,
    x12dvimHalfAlpha,
    x12dvimFullHangul,
    x12dvimHalfHangul
};
using enum TXc12DataValidationImeMode;

enum class TXc12DataValidationOperator : uint8_t {
    x12dvoBetween,
    x12dvoNotBetween,
    x12dvoEqual,
    x12dvoNotEqual,
    x12dvoLessThan,
    x12dvoLessThanOrEqual,
    x12dvoGreaterThan,
    x12dvoGreaterThanOrEqual
};
using enum TXc12DataValidationOperator;

/// What may be typed into some cells.
struct TXc12DataValidation {
    TXc12DataValidationType Type_ = x12dvtNone;
    TXc12DataValidationErrorStyle ErrorStyle = x12dvesStop;
    TXc12DataValidationImeMode ImeMode = x12dvimNoControl;
    TXc12DataValidationOperator Operator_ = x12dvoBetween;
    bool AllowBlank = false;
    bool ShowDropDown = false;
    bool ShowInputMessage = false;
    bool ShowErrorMessage = false;
    QString ErrorTitle;
    QString Error;
    QString PromptTitle;
    QString Prompt;
    TCellAreas Sqref;
    QString Formula1;
    QString Formula2;

    TCellAreas& Areas() { return Sqref; }
    const TCellAreas& Areas() const { return Sqref; }
};

/// A sheet's validations, and where their prompts appear.
struct TXc12DataValidations : TXLSMoveCopyList<TXc12DataValidation> {
    bool DisablePrompts = false;
    int XWindow = 0;
    int YWindow = 0;
};
