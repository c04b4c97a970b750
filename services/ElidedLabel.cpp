#include "services/ElidedLabel.h"

#include <QPainter>

TElidedLabel::TElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
}

QSize TElidedLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

void TElidedLabel::paintEvent(QPaintEvent*) {
    // The size hint is in whole pixels, and may fall short of the text by a fraction.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width() + 1);
    QPainter(this).drawText(rect(), int(alignment()) | Qt::TextSingleLine, shown);
}
