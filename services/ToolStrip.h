#pragma once

#include <QWidget>

class QHBoxLayout;
class QToolButton;

/// A row of controls in the skin's colours, with a line on the side that faces the content.
class TToolStrip : public QWidget {
public:
    explicit TToolStrip(QWidget* parent = nullptr, Qt::Edge lineEdge = Qt::BottomEdge);

    QHBoxLayout* Row() const { return FRow; }

    /// Append a flat button that leaves the focus where it is.
    QToolButton* AddButton(const QString& iconName, const QString& hint);
    QToolButton* AddButton(QAction* action, Qt::ToolButtonStyle style = Qt::ToolButtonIconOnly);
    void AddSeparator();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QToolButton* AddFlatButton();

    QHBoxLayout* FRow;
    Qt::Edge FLineEdge;
};
