#include "frames/default/UNativeDefaultFrame.h"

#include "base/Paths.h"
#include "frames/ShellHandlers.h"
#include "services/ElidedLabel.h"
#include "services/FileIcons.h"
#include "services/IconView.h"
#include "services/LinkLabel.h"
#include "services/LocalizedTexts.h"
#include "services/ScrollingPage.h"
#include "services/WebAddresses.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int CardWidth = 380;

// Their texts are numbered in this order.
constexpr int FirstHintText = 150;
const QStringList HintedExtensions = {"exe", "dll",        "sys",     "dat",  "db",        "lnk",  "bin",   "shs",
                                      "tmp", "crdownload", "torrent", "part", "crx",       "bak",  "swf",   "dwg",
                                      "thm", "wlmp",       "pkg",     "001",  "themepack", "jnlp", "pages", "class"};

/// A rounded panel that stands out a little from the page.
class TCard : public QWidget {
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(palette().color(QPalette::Midlight));
        painter.setBrush(palette().alternateBase());
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

/// A row of buttons that becomes a column where the row does not fit, as beside the information panel in a small
/// window and in a language with long captions.
class TButtonRow : public QWidget {
public:
    TButtonRow() : FLayout(new QBoxLayout(QBoxLayout::LeftToRight, this)) { FLayout->setContentsMargins({}); }

    void Add(QPushButton* button) {
        FLayout->addWidget(button);
        setMinimumWidth(std::max(minimumWidth(), button->sizeHint().width()));
    }

private:
    void resizeEvent(QResizeEvent*) override {
        int row = FLayout->spacing() * (FLayout->count() - 1);
        for (int i = 0; i < FLayout->count(); ++i)
            row += FLayout->itemAt(i)->widget()->sizeHint().width();
        FLayout->setDirection(width() >= row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    }

    QBoxLayout* FLayout;
};

QLabel* CreateCentredText(const QString& text, QPalette::ColorRole role = QPalette::Text) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setForegroundRole(role);
    return label;
}

} // namespace

void TNativeDefaultFrame::SetupFrame() {
    setBackgroundRole(QPalette::Base);
    auto* card = new TCard;
    FCard = new QVBoxLayout(card);
    FCard->setContentsMargins(14, 20, 14, 20);
    FCard->setSpacing(12);

    auto* column = new QWidget;
    FPage = new QVBoxLayout(column);
    FPage->setContentsMargins({});
    FPage->setSpacing(16);
    FPage->addStretch();
    FPage->addWidget(card);
    FPage->addStretch();
    auto* page = new QHBoxLayout(CreateScrollingPage(this));
    page->setContentsMargins(4, 6, 4, 6);
    page->addWidget(column);
}

TOpenResult TNativeDefaultFrame::OpenFile(const QString& filePath) {
    AddHeader(filePath);
    // A folder has no contents of its own to show as text or bytes.
    if (!QFileInfo(filePath).isDir())
        AddViewButtons();
    if (const QString extension = LowerFileExt(filePath).mid(1); HasFileInfo && !extension.isEmpty()) {
        if (HasWebService())
            AddExtensionLink(extension);
        ShowExtensionHint(extension);
    }
    FPage->parentWidget()->setMaximumWidth(std::max(CardWidth, FCard->minimumSize().width()));
    return TOpenResult::Shown;
}

void TNativeDefaultFrame::AddHeader(const QString& filePath) {
    auto* name = new TElidedLabel(QFileInfo(filePath).fileName());
    QFont bold = font();
    bold.setBold(true);
    name->setFont(bold);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(name, 0, Qt::AlignBottom);
    texts->addWidget(new QLabel(GetLocalizedString(145)), 0, Qt::AlignTop);
    auto* header = new QHBoxLayout;
    header->addStretch();
    header->addWidget(new TIconView(FileIcon(filePath), 48));
    header->addLayout(texts);
    header->addStretch();
    FCard->addLayout(header);
    if (!FailureReason.isEmpty())
        FCard->addWidget(CreateCentredText(FailureReason));
    if (QFileInfo(filePath).isDir())
        return;

    auto* line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    line->setBackgroundRole(QPalette::Midlight);
    FCard->addWidget(line);
}

void TNativeDefaultFrame::AddViewButtons() {
    FCard->addWidget(CreateCentredText(GetLocalizedString(146)));
    auto* buttons = new TButtonRow;
    const auto addButton = [&](int text, void (SwitchViewHandler::*switchView)()) {
        auto* button = new QPushButton(GetLocalizedString(text));
        connect(button, &QPushButton::clicked, this, [this, switchView] {
            if (auto* shell = OwnerAs<SwitchViewHandler>())
                (shell->*switchView)();
        });
        buttons->Add(button);
    };
    addButton(147, &SwitchViewHandler::SwitchToTextView);
    addButton(148, &SwitchViewHandler::SwitchToHexView);
    FCard->addWidget(buttons);
}

void TNativeDefaultFrame::AddExtensionLink(const QString& extension) {
    const QString caption = WebAddress("/extension/", extension).toString();
    QLabel* link = CreateLinkLabel(caption, [this, extension] { OpenWebPage(this, ExtensionPageAddress, extension); });
    link->setAlignment(Qt::AlignCenter);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(3);
    rows->addWidget(CreateCentredText(GetLocalizedString(149)));
    rows->addWidget(link);
    FCard->addLayout(rows);
}

void TNativeDefaultFrame::ShowExtensionHint(const QString& extension) {
    if (const qsizetype index = HintedExtensions.indexOf(extension); index >= 0) {
        const QString hint = "* " + GetLocalizedString(FirstHintText + int(index));
        FPage->insertWidget(FPage->count() - 1, CreateCentredText(hint, QPalette::PlaceholderText));
    }
}
