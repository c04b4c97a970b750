#include "frames/image/io/PrintSettingsForm.h"

#include "base/Rounding.h"
#include "services/LocalizedTexts.h"

#include <QFormLayout>
#include <QSpinBox>

namespace {

enum TText {
    ShadowText = 66,
    FitText = 370,
    GammaText = 673,
    SizeText = 702,
    CenterText = 725,
    ActualSizeText = 727,
    StretchText = 729,
    FillText,
    ColumnsText = 781,
    RowsText,
    SpacingText,
    BoxesText,
    CaptionsText,
    SelectedText,
    ThumbnailsText = 811,
    UnitText,
    InchesText,
    CentimetersText,
    LeftMarginText,
    TopMarginText,
    RightMarginText,
    BottomMarginText,
    SpecifiedSizeText,
    WidthText,
    HeightText,
    HorizontalText,
    VerticalText,
    LeftText,
    RightText,
    TopText,
    BottomText,
};

/// The rows: those that always show, those of a single image, and those of the grid.
enum TField {
    ThumbnailsField,
    SelectedField,
    UnitField,
    LeftField,
    TopField,
    RightField,
    BottomField,
    SizeField,
    WidthField,
    HeightField,
    HorizontalField,
    VerticalField,
    GammaField,
    ColumnsField,
    RowsField,
    SpacingField,
    BoxesField,
    CaptionsField,
    ShadowField,
    FieldCount,
};

constexpr TField LengthFields[] = {LeftField, TopField, RightField, BottomField, WidthField, HeightField, SpacingField};
constexpr int LongestLength = 9999;

/// Lengths count hundredths of the unit.
double StepsPerInch(bool inCentimeters) {
    return inCentimeters ? 254 : 100;
}

QStringList Texts(std::initializer_list<TText> ids) {
    QStringList texts;
    for (const TText id : ids)
        texts << GetLocalizedString(id);
    return texts;
}

std::vector<TSetting> Settings(const TIOPrintPreviewParams& params, bool inCentimeters) {
    const TPrintLayout& layout = params.Layout;
    const TThumbnailSheet& grid = params.Thumbnails;
    const auto length = [=](TText label, double inches, int least = 0) {
        return TSetting::Hundredths(label, least, LongestLength,
                                    std::max(Round(inches * StepsPerInch(inCentimeters)), least));
    };
    const int leastMargin = Round(GetGlobalImageSettings().PrintDialogMarginsMinValue * 100);
    return {
        TSetting::Check(ThumbnailsText, params.PrintThumbnails),
        TSetting::Check(SelectedText, grid.PrintSelected),
        TSetting::Choice(UnitText, Texts({InchesText, CentimetersText}), inCentimeters),
        length(LeftMarginText, layout.Margins.left(), leastMargin),
        length(TopMarginText, layout.Margins.top(), leastMargin),
        length(RightMarginText, layout.Margins.right(), leastMargin),
        length(BottomMarginText, layout.Margins.bottom(), leastMargin),
        TSetting::Choice(SizeText, Texts({ActualSizeText, FitText, StretchText, FillText, SpecifiedSizeText}),
                         int(layout.Size)),
        length(WidthText, layout.SpecSize.width()),
        length(HeightText, layout.SpecSize.height()),
        TSetting::Choice(HorizontalText, Texts({LeftText, CenterText, RightText}), int(layout.HorizontalPos)),
        TSetting::Choice(VerticalText, Texts({TopText, CenterText, BottomText}), int(layout.VerticalPos)),
        TSetting::Number(GammaText, 10, 500, Round(layout.GammaCorrection * 100)),
        TSetting::Number(ColumnsText, 1, 20, grid.Columns),
        TSetting::Number(RowsText, 1, 20, grid.Rows),
        length(SpacingText, grid.Space.width()),
        TSetting::Check(BoxesText, grid.DrawBox),
        TSetting::Check(CaptionsText, grid.DrawText),
        TSetting::Check(ShadowText, grid.DrawShadow),
    };
}

void KeepLengthsAcrossUnits(TSettingValues& values, size_t changed) {
    if (changed != UnitField)
        return;
    const double factor = StepsPerInch(values[UnitField]) / StepsPerInch(!values[UnitField]);
    for (const TField field : LengthFields)
        values[field] = std::min(Round(values[field] * factor), LongestLength);
}

QFormLayout& RowsOf(const QWidget& form) {
    return *static_cast<QFormLayout*>(form.layout());
}

QWidget* ControlOf(const QWidget& form, TField field) {
    return RowsOf(form).itemAt(field, QFormLayout::FieldRole)->widget();
}

} // namespace

TPrintSettingsForm::TPrintSettingsForm(const TIOPrintPreviewParams& params, TIEDialogsMeasureUnit unit)
    : TSettingsForm(Settings(params, unit == ieduCm || unit == ieduSelectableDefCm), KeepLengthsAcrossUnits),
      FInitial(params) {
    ControlOf(*this, UnitField)->setEnabled(unit == ieduSelectableDefInches || unit == ieduSelectableDefCm);
    for (const TField margin : {LeftField, TopField, RightField, BottomField})
        static_cast<QDoubleSpinBox*>(ControlOf(*this, margin))
            ->setSingleStep(GetGlobalImageSettings().PrintDialogMarginsIncrement);
    connect(this, &TSettingsForm::Changed, this, &TPrintSettingsForm::ShowRows);
    ShowRows();
}

void TPrintSettingsForm::ShowRows() {
    for (int field = SizeField; field < FieldCount; ++field)
        RowsOf(*this).setRowVisible(field, (field >= ColumnsField) == (Values()[ThumbnailsField] != 0));
    for (const TField side : {WidthField, HeightField})
        ControlOf(*this, side)->setEnabled(TIESize(Values()[SizeField]) == iesSpecifiedSize);
}

TIOPrintPreviewParams TPrintSettingsForm::Params() const {
    const TSettingValues& values = Values();
    const auto inches = [&](TField field) { return values[field] / StepsPerInch(values[UnitField]); };
    TIOPrintPreviewParams params = FInitial;
    params.PrintThumbnails = values[ThumbnailsField];

    TPrintLayout& layout = params.Layout;
    layout.Margins = {inches(LeftField), inches(TopField), inches(RightField), inches(BottomField)};
    layout.Size = TIESize(values[SizeField]);
    layout.SpecSize = {inches(WidthField), inches(HeightField)};
    layout.HorizontalPos = TIEHAlign(values[HorizontalField]);
    layout.VerticalPos = TIEVAlign(values[VerticalField]);
    layout.GammaCorrection = values[GammaField] / 100.0;

    TThumbnailSheet& grid = params.Thumbnails;
    grid.Margins = layout.Margins;
    grid.PrintSelected = values[SelectedField];
    grid.Columns = values[ColumnsField];
    grid.Rows = values[RowsField];
    grid.Space = {inches(SpacingField), inches(SpacingField)};
    grid.DrawBox = values[BoxesField];
    grid.DrawText = values[CaptionsField];
    grid.DrawShadow = values[ShadowField];
    return params;
}
