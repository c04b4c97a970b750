#include "frames/image/ImageToolbar.h"

#include "base/Rounding.h"
#include "controls/image/ImageView.h"
#include "controls/trackbar/TClickTrackBar.h"
#include "services/LocalizedTexts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace {

constexpr int FitText = 370;

constexpr struct {
    TMouseTool Tool;
    const char* Icon;
    int Hint;
} MouseTools[] = {
    {TMouseTool::Move, "image-move", 212},
    {TMouseTool::SelectRectangle, "select-rectangle", 213},
    {TMouseTool::SelectEllipse, "select-ellipse", 214},
    {TMouseTool::SelectPolygon, "select-polygon", 215},
};

} // namespace

TImageToolbar::TImageToolbar(TDavadOvView& view) : FView(view) {
    AddMouseTools();
    CropButton = AddButton("crop", GetLocalizedString(216));
    AddSeparator();
    ResizeButton = AddCaptioned("image-resize", 217);
    BorderButton = AddCaptioned("image-border", 218);
    QuickEffectButton = AddCaptioned("image-effect", 220);
    BorderButton->setCheckable(true);
    QuickEffectButton->setCheckable(true);
    Row()->addStretch();
    Row()->AllowBreak();
    AddZoomControls();
    FWidthWithCaptions = sizeHint().width() - (FZoomBar->sizeHint().width() - FZoomBar->minimumWidth());
}

void TImageToolbar::AddMouseTools() {
    auto* group = new QButtonGroup(this);
    for (const auto& [tool, icon, hint] : MouseTools) {
        QToolButton* button = AddButton(icon, GetLocalizedString(hint));
        button->setObjectName(icon);
        button->setCheckable(true);
        button->setChecked(tool == FView.Tool());
        group->addButton(button, int(tool));
    }
    connect(group, &QButtonGroup::idClicked, this, [this](int tool) {
        FView.SetTool(TMouseTool(tool));
        if (FView.Tool() == TMouseTool::Move)
            FView.DeSelect();
    });
}

QToolButton* TImageToolbar::AddCaptioned(const QString& iconName, int caption) {
    QToolButton* button = AddButton(iconName, GetLocalizedString(caption));
    button->setObjectName(iconName);
    button->setText(GetLocalizedString(caption));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

void TImageToolbar::AddZoomControls() {
    FZoomBar = new TTrackBar;
    FZoomBar->setRange(10, 500);
    FZoomBar->setMaximumWidth(140);
    FZoomBar->setMinimumWidth(40);
    FZoomBar->setFocusPolicy(Qt::NoFocus);
    connect(FZoomBar, &QSlider::valueChanged, this, [this](int zoom) { FView.SetZoom(zoom); });

    FZoomBox = new QComboBox;
    FZoomBox->setEditable(true);
    FZoomBox->setInsertPolicy(QComboBox::NoInsert);
    FZoomBox->setCompleter(nullptr);
    FZoomBox->addItems({GetLocalizedString(FitText), "10", "25", "33", "50", "66", "100", "200", "400", "800", "1000"});
    FZoomBox->setMaxVisibleItems(FZoomBox->count());
    FZoomBox->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), this));
    connect(FZoomBox, &QComboBox::activated, this, &TImageToolbar::TakeTypedZoom);
    connect(FZoomBox->lineEdit(), &QLineEdit::returnPressed, this, &TImageToolbar::TakeTypedZoom);

    Row()->addWidget(FZoomBar);
    Row()->addWidget(FZoomBox);
    connect(&FView, &TDavadOvView::ZoomChanged, this, &TImageToolbar::ShowZoomValue);
}

void TImageToolbar::TakeTypedZoom() {
    const QString text = FZoomBox->currentText();
    if (text == GetLocalizedString(FitText))
        FView.Fit();
    else if (text.toInt() > 0)
        FView.SetZoom(text.toInt());
    else
        ShowZoomValue();
}

void TImageToolbar::ShowZoomValue() {
    const int zoom = std::max(Round(FView.Zoom()), 1);
    const QSignalBlocker quiet(FZoomBar);
    FZoomBar->setValue(zoom);
    FZoomBox->setEditText(QString::number(zoom));
}

void TImageToolbar::resizeEvent(QResizeEvent*) {
    for (QToolButton* button : {ResizeButton, BorderButton, QuickEffectButton})
        button->setToolButtonStyle(width() < FWidthWithCaptions ? Qt::ToolButtonIconOnly
                                                                : Qt::ToolButtonTextBesideIcon);
}
