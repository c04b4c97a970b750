#pragma once

#include "services/WrappingRow.h"

#include <QWidget>

class QToolButton;

/// A row of controls in the skin's colours, with a line on the side that faces the content.
class TToolStrip : public QWidget {
public:
    explicit TToolStrip(QWidget* parent = nullptr, Qt::Edge lineEdge = Qt::BottomEdge);

    TWrappingRow* Row() const { return FRow; }

    /// Append a flat button that leaves the focus where it is.
    QToolButton* AddButton(const QString& iconName, const QString& hint);
    QToolButton* AddButton(QAction* action, Qt::ToolButtonStyle style = Qt::ToolButtonIconOnly);
    void AddSeparator();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QToolButton* AddFlatButton();

    TWrappingRow* FRow;
    Qt::Edge FLineEdge;
};
