#include "services/Skin.h"

#include "base/Paths.h"
#include "services/LMXConstants.h"
#include "services/SkinStyle.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

namespace {

struct TRoleColors {
    QPalette::ColorRole Role;
    QRgb Light;
    QRgb Dark;
};

constexpr TRoleColors Colors[] = {
    {QPalette::Window, 0xF3F3F3, 0x555555},      {QPalette::WindowText, 0x1E1E1E, 0xF2F2F2},
    {QPalette::Base, 0xFFFFFF, 0x333333},        {QPalette::AlternateBase, 0xF5F7FA, 0x3B3B3B},
    {QPalette::Text, 0x1E1E1E, 0xF2F2F2},        {QPalette::PlaceholderText, 0x666666, 0xB4B4B4},
    {QPalette::Button, 0xF3F3F3, 0x4A4A4A},      {QPalette::ButtonText, 0x1E1E1E, 0xF2F2F2},
    {QPalette::Light, 0xFFFFFF, 0x6E6E6E},       {QPalette::Midlight, 0xE3E3E3, 0x606060},
    {QPalette::Mid, 0xB8B8B8, 0x3C3C3C},         {QPalette::Dark, 0x9F9F9F, 0x2A2A2A},
    {QPalette::Shadow, 0x767676, 0x161616},      {QPalette::BrightText, 0xFFFFFF, 0xFFFFFF},
    {QPalette::Highlight, 0x2A76D2, 0x2F7DDB},   {QPalette::HighlightedText, 0xFFFFFF, 0xFFFFFF},
    {QPalette::ToolTipBase, 0xFFFFFF, 0x333333}, {QPalette::ToolTipText, 0x1E1E1E, 0xF2F2F2},
    {QPalette::Link, 0x0B5CBD, 0x9CCBFF},        {QPalette::LinkVisited, 0x6B3FA0, 0xD2B8F5},
};

class TSvgIconEngine : public QIconEngine {
public:
    explicit TSvgIconEngine(const QString& path) : FPath(path) {}

    QIconEngine* clone() const override { return new TSvgIconEngine(FPath); }

    // Asked for by the window system, which would otherwise scale one picture to all its needs.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {{16, 16}, {32, 32}, {64, 64}}; }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        if (FSource.isEmpty()) {
            QFile file(FPath);
            if (!file.open(QIODevice::ReadOnly))
                return;
            FSource = file.readAll();
        }
        const QByteArray color = QApplication::palette().color(QPalette::Active, QPalette::Text).name().toLatin1();
        QByteArray source = QByteArray(FSource).replace("currentColor", color);
        // Line icons take a lighter accent on the dark skin; pictures with colours of their own stay as they are.
        if (IsDarkSkin() && FSource.contains("currentColor"))
            source.replace("#3B8EEA", "#7DBCFF");
        QSvgRenderer renderer(source);
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        painter->save();
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.35);
        renderer.render(painter, rect);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap& picture = FPictures[{size.width(), size.height(), mode, IsDarkSkin()}];
        if (picture.isNull() && !size.isEmpty()) {
            picture = QPixmap(size);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            paint(&painter, picture.rect(), mode, state);
        }
        return picture;
    }

private:
    QString FPath;
    QByteArray FSource;
    std::map<std::tuple<int, int, QIcon::Mode, bool>, QPixmap> FPictures;
};

} // namespace

void ApplySkin(const QString& name) {
    const bool dark = name == DarkSkinName;
    GlobalSkinName = dark ? DarkSkinName : LightSkinName;
    QPalette palette;
    for (const TRoleColors& colors : Colors)
        palette.setColor(colors.Role, QColor(dark ? colors.Dark : colors.Light));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(dark ? 0x969696 : 0xA0A0A0));
    QApplication::setStyle(new TSkinStyle);
    QApplication::setPalette(palette);
    QApplication::setWindowIcon(ProgramIcon());
}

bool IsDarkSkin() {
    return GlobalSkinName == DarkSkinName;
}

QColor DeskColor() {
    return QColor(IsDarkSkin() ? 0x2B2B2B : 0xD4D6DA);
}

QIcon SkinIcon(const QString& name) {
    return QIcon(new TSvgIconEngine(LibraryPath(QStringLiteral("icons/%1.svg").arg(name))));
}

QIcon ProgramIcon() {
    return SkinIcon("lumiscope");
}
