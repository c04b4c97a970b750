#pragma once

#include <QIcon>
#include <QWidget>

/// Shows an icon at a fixed size, sharp at any screen scale.
class TIconView : public QWidget {
public:
    TIconView(const QIcon& icon, int size, QWidget* parent = nullptr);

    void SetIcon(const QIcon& icon);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QIcon FIcon;
};
