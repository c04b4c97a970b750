#include "frames/icon/UIconFrame.h"

#include "services/FileIcons.h"
#include "services/IconView.h"
#include "services/LocalizedTexts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace {

constexpr std::pair<int, int> SizesAndTexts[] = {{256, 174}, {48, 175}, {32, 176}, {16, 177}};

} // namespace

void TIconFrame::SetupFrame() {
    // Icons are drawn for a light ground, so the view is white in both skins.
    auto* panel = new QWidget;
    QPalette paper = palette();
    paper.setColor(QPalette::Window, Qt::white);
    paper.setColor(QPalette::WindowText, QColor(0x444444));
    panel->setPalette(paper);

    auto* column = new QVBoxLayout(panel);
    column->setSpacing(4);
    column->addStretch();
    const QIcon icon = FileIcon(FilePath);
    for (const auto& [size, text] : SizesAndTexts) {
        column->addWidget(new TIconView(icon, size), 0, Qt::AlignHCenter);
        column->addWidget(new QLabel(GetLocalizedString(text)), 0, Qt::AlignHCenter);
        column->addSpacing(10);
    }
    column->addStretch();

    auto* scrollBox = new QScrollArea;
    scrollBox->setFrameShape(QFrame::NoFrame);
    scrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollBox->verticalScrollBar()->setSingleStep(10);
    scrollBox->setWidgetResizable(true);
    scrollBox->setWidget(panel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(scrollBox);
    setFocusProxy(scrollBox);
}

void TIconFrame::FocusFrame() {
    setFocus();
}

void TIconFrame::enterEvent(QEnterEvent*) {
    FocusFrame();
}
