#include "services/LinkLabel.h"

QLabel* CreateLinkLabel(const QString& caption, std::function<void()> onClick) {
    auto* label = new QLabel("<a href='#'>" + caption.toHtmlEscaped() + "</a>");
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    QObject::connect(label, &QLabel::linkActivated, label, std::move(onClick));
    return label;
}
