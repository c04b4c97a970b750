#include "frames/image/dialogs/AdjustmentDialog.h"

#include "controls/image/ImageView.h"
#include "frames/image/dialogs/DialogButtons.h"
#include "services/LocalizedTexts.h"

#include <QLabel>
#include <QTabWidget>

namespace {

constexpr QSize MinimumSize(550, 500);
constexpr QSize InitialSize(760, 580);

TDavadOvView* AddView(QGridLayout& grid, int column, int caption) {
    auto* view = new TDavadOvView;
    view->setFocusPolicy(Qt::NoFocus);
    view->Fit();
    grid.addWidget(new QLabel(GetLocalizedString(caption)), 0, column);
    grid.addWidget(view, 1, column);
    grid.setColumnStretch(column, 1);
    return view;
}

} // namespace

TAdjustmentDialog::TAdjustmentDialog(QWidget* owner, TAdjustmentSet adjustments, const TIEBitmap& picture,
                                     const QPainterPath& selection)
    : QDialog(owner), FAdjustments(std::move(adjustments)), FSource(picture),
      FSelection(FAdjustments.Kind == TEditKind::InPlace ? selection : QPainterPath()), FTabs(new QTabWidget) {
    setWindowTitle(GetLocalizedString(FAdjustments.Caption));
    setMinimumSize(MinimumSize);
    resize(InitialSize);

    auto* grid = new QGridLayout(this);
    AddView(*grid, 0, 714)->SetImage({std::make_shared<TIEBitmap>(FSource.Bitmap)});
    FResult = AddView(*grid, 1, 715);
    grid->setRowStretch(1, 1);
    grid->addWidget(FTabs, 2, 0, 1, 2);
    QDialogButtonBox* buttons = CreateDialogButtons(*this, GetLocalizedString(1));
    QPushButton* reset = buttons->addButton(GetLocalizedString(716), QDialogButtonBox::ResetRole);
    connect(reset, &QPushButton::clicked, this, [this] { Form().Reset(); });
    grid->addWidget(buttons, 3, 0, 1, 2);

    // A slider moves faster than previews are made; only its latest value counts.
    FUpdateTimer.setSingleShot(true);
    connect(&FUpdateTimer, &QTimer::timeout, this, &TAdjustmentDialog::UpdatePreview);
    FTabs->setTabBarAutoHide(true);
    for (const TAdjustment& page : FAdjustments.Pages) {
        auto* form = new TSettingsForm(page.Settings, page.Link);
        connect(form, &TSettingsForm::Changed, &FUpdateTimer, qOverload<>(&QTimer::start));
        FTabs->addTab(form, page.Title);
    }
    connect(FTabs, &QTabWidget::currentChanged, &FUpdateTimer, qOverload<>(&QTimer::start));
    UpdatePreview();
}

TSettingsForm& TAdjustmentDialog::Form() const {
    return *static_cast<TSettingsForm*>(FTabs->currentWidget());
}

TImageOperation TAdjustmentDialog::OperationAt(double scale) const {
    const TAdjustment& page = FAdjustments.Pages[FTabs->currentIndex()];
    if (Form().IsAtDefaults() && !page.ActsAtDefaults)
        return {};
    const QPainterPath selection = QTransform::fromScale(scale, scale).map(FSelection);
    return [apply = page.Apply, values = Form().Values(), selection, scale](TIEBitmap& bitmap) {
        ApplyInSelection(bitmap, selection, [&](TIEBitmap& part) { apply(part, values, scale); });
    };
}

void TAdjustmentDialog::UpdatePreview() {
    double scale = FSource.Scale;
    if (const auto resultSize = FAdjustments.Pages[FTabs->currentIndex()].ResultSize) {
        const QSize size = resultSize(Form().Values());
        scale = std::min(1.0, double(TPreviewSource::Box.width()) / std::max(size.width(), size.height()));
    }
    const auto result = std::make_shared<TIEBitmap>(FSource.Bitmap);
    if (const TImageOperation operation = OperationAt(scale))
        operation(*result);
    FResult->SetImage({result});
}
