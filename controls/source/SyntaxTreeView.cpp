#include "controls/source/SyntaxTreeView.h"

#include "controls/source/SourceEditor.h"

namespace {

constexpr int LinesAtOnce = 5000;
constexpr int MostItems = 50'000;
constexpr int TypingPauseMilliseconds = 700;
constexpr int LineRole = Qt::UserRole;

} // namespace

TSyntaxTreeView::TSyntaxTreeView(ISourceEditor& editor) : FEditor(editor) {
    constexpr int Indentation = 14;
    setHeaderHidden(true);
    setFrameShape(NoFrame);
    setUniformRowHeights(true);
    setIndentation(Indentation);
    // White in both skins, like the editor beside it.
    QPalette colors = palette();
    colors.setColor(QPalette::Base, Qt::white);
    colors.setColor(QPalette::Text, Qt::black);
    colors.setColor(QPalette::WindowText, Qt::black);
    setPalette(colors);

    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TSyntaxTreeView::BuildFurther);
    for (const auto chosen : {&QTreeWidget::itemClicked, &QTreeWidget::itemActivated})
        connect(this, chosen, [this](QTreeWidgetItem* item) { FEditor.GotoLine(item->data(0, LineRole).toInt()); });
}

void TSyntaxTreeView::Invalidate() {
    FNextLine = 0;
    FTimer.start(TypingPauseMilliseconds);
}

void TSyntaxTreeView::showEvent(QShowEvent* event) {
    QTreeWidget::showEvent(event);
    BuildFurther();
}

void TSyntaxTreeView::BuildFurther() {
    if (!isVisible())
        return;
    if (FNextLine == 0) {
        clear();
        FItemCount = 0;
        FOpenBlocks = {{-1, invisibleRootItem()}};
    }
    const int end = std::min(FNextLine + LinesAtOnce, FEditor.LineCount());
    for (const TOutlineEntry& entry : FEditor.Outline(std::exchange(FNextLine, end), end)) {
        while (FOpenBlocks.back().first >= entry.Level)
            FOpenBlocks.pop_back();
        auto* item = new QTreeWidgetItem(FOpenBlocks.back().second, {entry.Text});
        item->setData(0, LineRole, entry.Line);
        FOpenBlocks.emplace_back(entry.Level, item);
        ++FItemCount;
    }
    if (FNextLine < FEditor.LineCount() && FItemCount < MostItems)
        FTimer.start(0);
}
