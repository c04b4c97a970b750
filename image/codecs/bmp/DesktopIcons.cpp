#include "image/codecs/bmp/DesktopIcons.h"

#include "image/codecs/bmp/Icon.h"
#include "image/core/render/QtImages.h"

#include <QIcon>
#include <QMimeDatabase>

TIEBitmap HICONToIEBitmap(const QIcon& icon) {
    constexpr QSize UsualSize(32, 32);
    const QImage image = icon.pixmap(UsualSize, 1.0).toImage();
    return image.isNull() ? TIEBitmap() : CopyFromTBitmap(image);
}

bool WriteIconToStream(TByteWriter& out, const QIcon& icon) {
    const TIOParamsVals params;
    const TIconImage image{.Bitmap = HICONToIEBitmap(icon), .Params = &params};
    if (image.Bitmap.IsEmpty())
        return false;
    TProgressRec silent;
    ICOSaveStreamMulti(out, {&image, 1}, silent);
    return true;
}

TIEBitmap LoadFileShellIcon(const QString& path) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    return HICONToIEBitmap(QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName())));
}
