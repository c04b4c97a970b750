#include "frames/image/ChoicePanel.h"

#include "image/core/render/QtImages.h"
#include "services/LocalizedTexts.h"
#include "services/Skin.h"
#include "services/WrappingRow.h"

#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

constexpr QSize ThumbnailSize(88, 66);
constexpr int Padding = 6;

/// Lays the skin's colour for the chosen look, or a shade off it for the one under the pointer, behind the whole item:
/// thumbnail and caption alike.
class TChoiceDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool isChosen = option.state & QStyle::State_Selected;
        const bool isPointed = option.state & QStyle::State_MouseOver;
        QStyleOptionViewItem plain = option;
        plain.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus);
        if (isChosen || isPointed) {
            const bool isDark = IsDarkSkin();
            const QColor chosen = isDark ? QColor(0xA1, 0xA1, 0xA1) : QColor(0xA1, 0xC6, 0xE4);
            const QColor pointed = isDark ? QColor(0xA2, 0xA1, 0xA1) : QColor(0xA2, 0xC6, 0xE4);
            painter->fillRect(option.rect.adjusted(1, 1, -1, -1), isChosen ? chosen : pointed);
            plain.palette.setColor(QPalette::Text, Qt::black);
        }
        QStyledItemDelegate::paint(painter, plain, index);
    }
};

} // namespace

TChoicePanel::TChoicePanel(std::vector<TChoice> choices)
    : FChoices(std::move(choices)), FList(new QListWidget), FControls(new QHBoxLayout) {
    setAutoFillBackground(true);
    FList->setViewMode(QListView::IconMode);
    FList->setMovement(QListView::Static);
    FList->setWrapping(false);
    FList->setIconSize(ThumbnailSize);
    FList->setFrameShape(QFrame::NoFrame);
    FList->setHorizontalScrollMode(QListView::ScrollPerPixel);
    FList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FList->viewport()->setBackgroundRole(QPalette::Window);
    FList->viewport()->setAttribute(Qt::WA_Hover);
    FList->setItemDelegate(new TChoiceDelegate(FList));
    const int height = ThumbnailSize.height() + fontMetrics().height() + 2 * Padding;
    for (const TChoice& choice : FChoices) {
        auto* item = new QListWidgetItem(GetLocalizedString(choice.Caption), FList);
        const int width = std::max(ThumbnailSize.width(), fontMetrics().horizontalAdvance(item->text()));
        item->setSizeHint({width + 2 * Padding, height});
    }
    FList->setFixedHeight(height + FList->horizontalScrollBar()->sizeHint().height());
    ChooseNone();
    connect(FList, &QListWidget::currentRowChanged, this, &TChoicePanel::ChoiceChanged);

    auto* row = new TWrappingRow;
    row->setSpacing(Padding);
    row->addLayout(FControls);
    row->AllowBreak();
    row->addStretch();
    for (const auto& [caption, signal] : {std::pair(222, &TChoicePanel::Applied), {2, &TChoicePanel::Cancelled}}) {
        auto* button = new QPushButton(GetLocalizedString(caption));
        connect(button, &QPushButton::clicked, this, signal);
        row->addWidget(button);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Padding, Padding, Padding, Padding);
    column->setSpacing(Padding / 2);
    column->addWidget(FList);
    column->addLayout(row);
    hide();
}

void TChoicePanel::AddControl(QWidget* control) {
    FControls->addWidget(control);
}

const TImageOperation& TChoicePanel::Chosen() const {
    return FChoices[std::max(FList->currentRow(), 0)].Operation;
}

void TChoicePanel::ChooseNone() {
    const QSignalBlocker quiet(this);
    FList->setCurrentRow(0);
}

void TChoicePanel::DrawThumbnails() {
    const QPixmap drawing = SkinIcon(QStringLiteral("sample-picture")).pixmap(ThumbnailSize, devicePixelRatioF());
    const TIEBitmap sample = CopyFromTBitmap(drawing.toImage());
    for (int row = 0; row < FList->count(); ++row) {
        TIEBitmap bitmap = sample;
        if (FChoices[row].Operation)
            FChoices[row].Operation(bitmap);
        QPixmap thumbnail = QPixmap::fromImage(CopyToTBitmap(bitmap));
        thumbnail.setDevicePixelRatio(drawing.devicePixelRatio());
        QIcon icon(thumbnail);
        icon.addPixmap(thumbnail, QIcon::Selected); // Else the highlight would tint it.
        FList->item(row)->setIcon(icon);
    }
}

void TChoicePanel::showEvent(QShowEvent*) {
    if (FList->item(0)->icon().isNull())
        DrawThumbnails();
}
