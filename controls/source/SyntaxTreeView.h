#pragma once

#include <QTimer>
#include <QTreeWidget>

class ISourceEditor;

/// The blocks of an editor's text as a tree; choosing one goes to its line. It is built piece by piece, and only
/// while it is shown.
class TSyntaxTreeView : public QTreeWidget {
    Q_OBJECT

public:
    explicit TSyntaxTreeView(ISourceEditor& editor);

    /// The text has changed.
    void Invalidate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildFurther();

    ISourceEditor& FEditor;
    QTimer FTimer;
    int FNextLine = 0;
    int FItemCount = 0;

    /// The blocks that are open at FNextLine, by their level.
    std::vector<std::pair<int, QTreeWidgetItem*>> FOpenBlocks;
};
