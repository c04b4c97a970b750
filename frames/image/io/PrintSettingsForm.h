#pragma once

#include "frames/image/dialogs/SettingsForm.h"
#include "image/io/print/ThumbnailSheet.h"

/// With the last two, the user can change the unit.
enum class TIEDialogsMeasureUnit { ieduInches, ieduCm, ieduSelectableDefInches, ieduSelectableDefCm };
using enum TIEDialogsMeasureUnit;

/// What the print dialog starts with, and holds after it has printed.
struct TIOPrintPreviewParams {
    /// A grid of them, in place of one image a sheet.
    bool PrintThumbnails = false;

    TPrintLayout Layout{.SpecSize = {4, 3}};

    /// Its margins are those of Layout, and its PrintSelected counts without the grid too.
    TThumbnailSheet Thumbnails{.Columns = 3, .Rows = 4, .Space = {0.2, 0.2}};

    QSize DialogSize{760, 560};
};

/// The controls of the print dialog. It shows those of the grid or those of a single image.
class TPrintSettingsForm : public TSettingsForm {
public:
    TPrintSettingsForm(const TIOPrintPreviewParams& params, TIEDialogsMeasureUnit unit);

    /// Those that it was made with, as the user has changed them.
    TIOPrintPreviewParams Params() const;

private:
    void ShowRows();

    TIOPrintPreviewParams FInitial;
};
