#include "frames/image/dialogs/PreviewSource.h"

#include "image/core/render/Render.h"

TPreviewSource::TPreviewSource(const TIEBitmap& picture) {
    const QSize full(picture.Width(), picture.Height());
    const QSize size = FitSizeKeepAspect(full, Box.boundedTo(full));
    const TScaling scaling{ToRectangle(QRect({}, full)), size, ToRectangle(QRect({}, size))};
    Bitmap = RenderWindow(picture, scaling, rfFastLinear, true);
    Scale = double(std::max(size.width(), size.height())) / std::max(full.width(), full.height());
}
