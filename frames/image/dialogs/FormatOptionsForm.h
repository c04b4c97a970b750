#pragma once

#include "frames/image/dialogs/SettingsForm.h"
#include "image/core/IOParams.h"

/// The options that a user can set for saving in one format.
class TFormatOptionsForm : public TSettingsForm {
public:
    /// `params` must outlive the form.
    TFormatOptionsForm(TIOFileType type, TIOParamsVals& params);

    /// Whether the format has any.
    static bool Exists(TIOFileType type);

    /// Puts what the controls show into the parameters.
    void Store() const;

private:
    TIOFileType FType;
    TIOParamsVals& FParams;
};
