#include "services/SkinStyle.h"

#include <QPainter>
#include <QStyleOption>

namespace {

void DrawFlatButton(const QStyleOption& option, QPainter& painter) {
    const bool isOn = option.state & QStyle::State_On;
    const bool isPressed = option.state & QStyle::State_Sunken;
    if (!isOn && !(option.state & QStyle::State_Enabled))
        return;
    QColor color = option.palette.color(QPalette::Active, isOn ? QPalette::Highlight : QPalette::WindowText);
    color.setAlphaF(isOn ? 0.32F : isPressed ? 0.2F : 0.1F);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(option.rect, 4, 4);
    painter.restore();
}

} // namespace

TSkinStyle::TSkinStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

void TSkinStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    if (element == PE_PanelButtonTool && option->state & State_AutoRaise)
        return DrawFlatButton(*option, *painter);
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton)
        return QProxyStyle::drawPrimitive(element, option, painter, widget);
    // Fusion outlines these in a darker window colour, which a dark list swallows.
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    QStyleOptionButton outlined = button ? *button : QStyleOptionButton();
    outlined.QStyleOption::operator=(*option);
    outlined.palette.setColor(QPalette::Window, QColor(0xC0C0C0));
    QProxyStyle::drawPrimitive(element, &outlined, painter, widget);
}

QSize TSkinStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                   const QWidget* widget) const {
    const QSize fusion = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_MenuBarItem)
        return fusion + QSize(0, 5);
    if (type == CT_MenuItem || type == CT_PushButton)
        return fusion + QSize(8, 3);
    return fusion;
}

int TSkinStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* result) const {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons || hint == SH_EtchDisabledText)
        return false;
    return QProxyStyle::styleHint(hint, option, widget, result);
}
