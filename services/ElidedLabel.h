#pragma once

#include <QLabel>

/// One line of plain text that ends in an ellipsis where it does not fit.
class TElidedLabel : public QLabel {
public:
    explicit TElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};
