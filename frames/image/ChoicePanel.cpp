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
constexpr int SmallestThumbnailHeight = 24; // Below this one border or effect can hardly be told from the next.
constexpr int Padding = 6;
constexpr int CompactPadding = 2;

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
    : FChoices(std::move(choices)), FList(new QListWidget), FControls(new QHBoxLayout), FColumn(new QVBoxLayout(this)) {
    setAutoFillBackground(true);
    FList->setViewMode(QListView::IconMode);
    FList->setMovement(QListView::Static);
    FList->setWrapping(false);
    FList->setFrameShape(QFrame::NoFrame);
    FList->setHorizontalScrollMode(QListView::ScrollPerPixel);
    FList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FList->viewport()->setBackgroundRole(QPalette::Window);
    FList->viewport()->setAttribute(Qt::WA_Hover);
    FList->setItemDelegate(new TChoiceDelegate(FList));
    for (size_t row = 0; row < FChoices.size(); ++row)
        FList->addItem(QString());
    Arrange(Padding, ThumbnailSize.height(), true);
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
    FColumn->addWidget(FList);
    FColumn->addLayout(row);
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

void TChoicePanel::FitInto(int width, int height) {
    // What a low panel gives up, least needed first: the thumbnails' size, the room around them, their captions.
    constexpr struct {
        int Padding;
        bool IsCaptioned;
    } arrangements[] = {{Padding, true}, {CompactPadding, true}, {CompactPadding, false}};
    for (const auto& [padding, isCaptioned] : arrangements) {
        Arrange(padding, SmallestThumbnailHeight, isCaptioned);
        FColumn->invalidate();
        const int spare = height - FColumn->totalHeightForWidth(width);
        if (spare >= 0 || !isCaptioned)
            return Arrange(padding,
                           std::clamp(SmallestThumbnailHeight + spare, SmallestThumbnailHeight, ThumbnailSize.height()),
                           isCaptioned);
    }
}

void TChoicePanel::Arrange(int padding, int thumbnailHeight, bool isCaptioned) {
    const QSize thumbnail = ThumbnailSize.scaled(ThumbnailSize.width(), thumbnailHeight, Qt::KeepAspectRatio);
    const int height = thumbnail.height() + (isCaptioned ? fontMetrics().height() : 0) + 2 * padding;
    for (int row = 0; row < FList->count(); ++row) {
        QListWidgetItem* item = FList->item(row);
        const QString caption = GetLocalizedString(FChoices[row].Caption);
        item->setText(isCaptioned ? caption : QString());
        item->setToolTip(isCaptioned ? QString() : caption);
        const int width = std::max(thumbnail.width(), isCaptioned ? fontMetrics().horizontalAdvance(caption) : 0);
        item->setSizeHint({width + 2 * Padding, height}); // The style keeps a margin beside a caption.
    }
    FList->setIconSize(thumbnail);
    FList->setFixedHeight(height + FList->horizontalScrollBar()->sizeHint().height());
    FColumn->setContentsMargins(padding, padding, padding, padding);
    FColumn->setSpacing(padding / 2);
}

void TChoicePanel::showEvent(QShowEvent*) {
    if (FList->item(0)->icon().isNull())
        DrawThumbnails();
}
