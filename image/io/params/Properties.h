#pragma once

#include "image/core/IOParams.h"

// The fields of a TIOParamsVals as texts, by their names in any letter case. `aborting` is the flag that the name
// ABORTING stands for, where an operation is running.

/// "INVALID PROPERTY" for an unknown name.
QString GetProperty(const TIOParamsVals& params, const QString& name, const bool* aborting = nullptr);

/// Nothing changes for a name that is unknown or read-only, or a number that its enumeration lacks. A number that
/// cannot be read stands for the field's default.
void SetProperty(TIOParamsVals& params, const QString& name, const QString& value, bool* aborting = nullptr);
