#include "frames/image/dialogs/SettingsForm.h"

#include "controls/trackbar/TClickTrackBar.h"
#include "services/LocalizedTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QSpinBox>

namespace {

constexpr int MatrixSide = 3;
constexpr int NumberWidth = 72;

QWidget* WithSlider(QSpinBox* number) {
    auto* slider = new TTrackBar;
    slider->setRange(number->minimum(), number->maximum());
    slider->setValue(number->value());
    QObject::connect(slider, &QSlider::valueChanged, number, &QSpinBox::setValue);
    QObject::connect(number, &QSpinBox::valueChanged, slider, &QSlider::setValue);
    auto* pair = new QWidget;
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins({});
    row->addWidget(slider, 1);
    row->addWidget(number);
    return pair;
}

QDoubleSpinBox* CreateDecimalBox(const TSetting& setting) {
    auto* box = new QDoubleSpinBox;
    box->setRange(setting.Min / 100.0, setting.Max / 100.0);
    box->setValue(setting.Default / 100.0);
    box->setSingleStep(0.1);
    box->setFixedWidth(std::max(NumberWidth, box->sizeHint().width()));
    return box;
}

} // namespace

TSettingsForm::TSettingsForm(const std::vector<TSetting>& settings, TSettingLink link) : FLink(std::move(link)) {
    auto* form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    QGridLayout* matrix = nullptr;
    for (const TSetting& setting : settings) {
        QWidget* control = CreateControl(setting);
        FDefaults.push_back(setting.Default);
        const QString label =
            setting.Kind == TSetting::TKind::Check ? QString() : GetLocalizedString(setting.Label) + u':';
        if (setting.Kind != TSetting::TKind::MatrixCell) {
            form->addRow(label, control);
            continue;
        }
        if (!matrix) {
            matrix = new QGridLayout;
            matrix->setColumnStretch(MatrixSide, 1);
            form->addRow(label, matrix);
        }
        matrix->addWidget(control, matrix->count() / MatrixSide, matrix->count() % MatrixSide);
    }
    FValues = FDefaults;
}

QWidget* TSettingsForm::CreateControl(const TSetting& setting) {
    const auto change = [this, index = FShowValue.size()](int value) { Change(index, value); };
    if (setting.Kind == TSetting::TKind::Check) {
        auto* box = new QCheckBox(GetLocalizedString(setting.Label));
        box->setChecked(setting.Default);
        connect(box, &QCheckBox::toggled, this, change);
        FShowValue.push_back([box](int value) { box->setChecked(value); });
        return box;
    }
    if (setting.Kind == TSetting::TKind::Choice) {
        auto* box = new QComboBox;
        box->addItems(setting.Choices);
        box->setCurrentIndex(setting.Default);
        box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(box, &QComboBox::currentIndexChanged, this, change);
        FShowValue.push_back([box](int value) { box->setCurrentIndex(value); });
        return box;
    }
    if (setting.Kind == TSetting::TKind::Hundredths) {
        QDoubleSpinBox* box = CreateDecimalBox(setting);
        connect(box, &QDoubleSpinBox::valueChanged, this, [change](double value) { change(qRound(value * 100)); });
        FShowValue.push_back([box](int value) { box->setValue(value / 100.0); });
        return box;
    }
    auto* number = new QSpinBox;
    number->setRange(setting.Min, setting.Max);
    number->setValue(setting.Default);
    number->setFixedWidth(std::max(NumberWidth, number->sizeHint().width()));
    connect(number, &QSpinBox::valueChanged, this, change);
    FShowValue.push_back([number](int value) { number->setValue(value); });
    return setting.Kind == TSetting::TKind::Slider ? WithSlider(number) : number;
}

void TSettingsForm::Reset() {
    FValues = FDefaults;
    ShowValues(std::nullopt);
}

void TSettingsForm::Change(size_t index, int value) {
    if (FIsShowing)
        return;
    FValues[index] = value;
    if (FLink)
        FLink(FValues, index);
    ShowValues(index);
}

void TSettingsForm::ShowValues(std::optional<size_t> except) {
    FIsShowing = true;
    for (size_t index = 0; index < FValues.size(); ++index)
        if (index != except)
            FShowValue[index](FValues[index]);
    FIsShowing = false;
    emit Changed();
}
