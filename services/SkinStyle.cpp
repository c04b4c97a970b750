#include "services/SkinStyle.h"

#include "services/Skin.h"

#include <QEvent>
#include <QFileDialog>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QStyleOption>
#include <QTreeView>

namespace {

// What Qt's message boxes and file dialogs show.
constexpr std::pair<QStyle::StandardPixmap, const char*> StandardIcons[] = {
    {QStyle::SP_MessageBoxInformation, "message-information"},
    {QStyle::SP_MessageBoxQuestion, "message-question"},
    {QStyle::SP_MessageBoxWarning, "message-warning"},
    {QStyle::SP_MessageBoxCritical, "message-error"},
    {QStyle::SP_ArrowBack, "go-previous"},
    {QStyle::SP_ArrowForward, "go-next"},
    {QStyle::SP_FileDialogToParent, "go-up"},
    {QStyle::SP_FileDialogNewFolder, "folder-new"},
    {QStyle::SP_FileDialogListView, "view-columns"},
    {QStyle::SP_FileDialogDetailedView, "list-bullets"},
    {QStyle::SP_ComputerIcon, "computer"},
    {QStyle::SP_DriveHDIcon, "computer"},
    {QStyle::SP_DirHomeIcon, "folder"},
    {QStyle::SP_DirIcon, "folder"},
    {QStyle::SP_FileIcon, "file-unknown"},
};

void FillRounded(QPainter& painter, const QRect& bounds, QColor color, float opacity) {
    color.setAlphaF(opacity);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(bounds, 4, 4);
    painter.restore();
}

void DrawFlatButton(const QStyleOption& option, QPainter& painter) {
    const auto color = [&](QPalette::ColorRole role) { return option.palette.color(QPalette::Active, role); };
    if (option.state & QStyle::State_On)
        FillRounded(painter, option.rect, color(QPalette::Highlight), 0.32F);
    else if (option.state & QStyle::State_Enabled)
        FillRounded(painter, option.rect, color(QPalette::WindowText),
                    option.state & QStyle::State_Sunken ? 0.2F : 0.1F);
}

// Fusion's own outlines are darker than the window, and so vanish in the dark skin.
void DrawOutline(const QStyleOption& option, QPainter& painter) {
    painter.save();
    painter.setPen(option.palette.color(IsDarkSkin() ? QPalette::Light : QPalette::Mid));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

// Where the desktop lends no file dialog, Qt's own starts with columns too narrow for a size, a type or a date.
void WidenColumns(QFileDialog& dialog) {
    constexpr int ColumnCharacters[] = {30, 11, 18, 22};
    constexpr int SidebarCharacters = 17;
    constexpr QMargins MoreRoom(100, 30, 100, 30);
    auto* list = dialog.findChild<QTreeView*>();
    auto* splitter = dialog.findChild<QSplitter*>();
    if (!list || !splitter)
        return;
    const int character = list->fontMetrics().horizontalAdvance(u'x');
    for (int column = 0; const int characters : ColumnCharacters)
        list->setColumnWidth(column++, characters * character);
    dialog.setGeometry((dialog.geometry() + MoreRoom) & dialog.screen()->availableGeometry());
    splitter->setSizes({SidebarCharacters * character, splitter->width() - SidebarCharacters * character});
}

} // namespace

TSkinStyle::TSkinStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

void TSkinStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    if (element == PE_PanelButtonTool && option->state & State_AutoRaise)
        return DrawFlatButton(*option, *painter);
    if (element == PE_FrameMenu || element == PE_PanelMenu) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return DrawOutline(*option, *painter);
    }
    if (element == PE_FrameLineEdit && !(option->state & State_HasFocus))
        return DrawOutline(*option, *painter);
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton)
        return QProxyStyle::drawPrimitive(element, option, painter, widget);
    // Fusion outlines these in a darker window colour, which a dark list swallows.
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    QStyleOptionButton outlined = button ? *button : QStyleOptionButton();
    outlined.QStyleOption::operator=(*option);
    outlined.palette.setColor(QPalette::Window, QColor(0xC0C0C0));
    QProxyStyle::drawPrimitive(element, &outlined, painter, widget);
}

void TSkinStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const {
    const auto* bar = control == CC_ScrollBar ? qstyleoption_cast<const QStyleOptionSlider*>(option) : nullptr;
    if (!bar)
        return QProxyStyle::drawComplexControl(control, option, painter, widget);
    QStyleOptionSlider track = *bar;
    track.subControls &= ~SC_ScrollBarSlider;
    QProxyStyle::drawComplexControl(control, &track, painter, widget);
    if (bar->maximum > bar->minimum) {
        const QRect thumb = subControlRect(control, bar, SC_ScrollBarSlider, widget).adjusted(3, 3, -3, -3);
        const bool isActive =
            bar->activeSubControls & SC_ScrollBarSlider && bar->state & (State_MouseOver | State_Sunken);
        FillRounded(*painter, thumb, bar->palette.color(QPalette::Active, QPalette::WindowText),
                    isActive ? 0.6F : 0.4F);
    }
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

int TSkinStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    constexpr int MessageIconSide = 36;
    return metric == PM_MessageBoxIconSize ? MessageIconSide : QProxyStyle::pixelMetric(metric, option, widget);
}

int TSkinStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* result) const {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons || hint == SH_EtchDisabledText)
        return false;
    return QProxyStyle::styleHint(hint, option, widget, result);
}

QIcon TSkinStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    const auto* own = std::ranges::find(StandardIcons, icon, &std::pair<StandardPixmap, const char*>::first);
    return own != std::end(StandardIcons) ? SkinIcon(own->second) : QProxyStyle::standardIcon(icon, option, widget);
}

void TSkinStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (qobject_cast<QFileDialog*>(widget))
        widget->installEventFilter(this);
}

bool TSkinStyle::eventFilter(QObject* watched, QEvent* event) {
    if (auto* dialog = qobject_cast<QFileDialog*>(watched); dialog && event->type() == QEvent::Show) {
        dialog->removeEventFilter(this);
        WidenColumns(*dialog);
    }
    return false;
}
