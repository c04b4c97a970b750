#pragma once

#include "services/FileInformation.h"

#include <QWidget>

class QPushButton;

/// Draws a file's information as titled groups of labels and values. It sets its own height to suit its width.
class TInfoSheet : public QWidget {
public:
    explicit TInfoSheet(const TFileInfo& info);

    /// The line under the title of the file-type database's group.
    QString DatabaseSummary(const TFileInfoGroup& group) const;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum class TStyle { Title, Label, Value };

    /// A text laid out in a column.
    struct TBlock {
        QRect Bounds;
        TStyle Style;
        QStringList Lines;
        QString FullText;
    };

    void Arrange();
    int ArrangeGroup(const TFileInfoGroup& group, int top);
    int LabelColumnEnd(const TFileInfoGroup& group) const;

    /// Returns the bottom of the block.
    int AddBlock(const QString& text, TStyle style, int left, int right, int top);
    QFont FontOf(TStyle style) const;

    TFileInfo FInfo;
    QString FExtension;
    QPushButton* FDatabaseButton = nullptr;
    std::vector<TBlock> FBlocks;
    std::vector<int> FRules;
};
