#include "controls/pdf/PdfLayout.h"

TPdfLayout::TPdfLayout(const IPdfDocument& document)
    : FDocument(document), FSizes(size_t(document.PageCount()), document.PageSize(0)), FMeasured(FSizes.size()) {
    Arrange(1, 0);
}

bool TPdfLayout::Measure(int first, int last) {
    bool changed = false;
    for (int page = first; page <= std::min(last, PageCount() - 1); ++page) {
        if (FMeasured[page])
            continue;
        FMeasured[page] = true;
        const QSizeF size = FDocument.PageSize(page);
        changed |= std::exchange(FSizes[page], size) != size;
    }
    return changed;
}

void TPdfLayout::Arrange(double scale, int quarterTurns) {
    FScale = scale;
    FQuarterTurns = quarterTurns;
    FTops.assign(1, Gap);
    FWidth = 0;
    for (int page = 0; page < PageCount(); ++page) {
        const QSizeF size = TurnedSize(page) * scale;
        FTops.push_back(FTops.back() + std::ceil(size.height()) + Gap);
        FWidth = std::max(FWidth, std::ceil(size.width()) + 2 * Gap);
    }
}

QSizeF TPdfLayout::TurnedSize(int page) const {
    return FQuarterTurns % 2 ? FSizes[page].transposed() : FSizes[page];
}

QRectF TPdfLayout::PageRect(int page) const {
    const QSizeF size = TurnedSize(page) * FScale;
    return {QPointF(std::floor((FWidth - size.width()) / 2), FTops[page]), size};
}

int TPdfLayout::PageAt(double y) const {
    const auto below = std::ranges::upper_bound(FTops, y + Gap / 2.0);
    return std::clamp(int(below - FTops.begin()) - 1, 0, PageCount() - 1);
}

QTransform TPdfLayout::PageTransform(int page) const {
    const QPointF centre = PageRect(page).center();
    return QTransform::fromTranslate(centre.x(), centre.y())
        .rotate(90 * FQuarterTurns)
        .scale(FScale, FScale)
        .translate(-FSizes[page].width() / 2, -FSizes[page].height() / 2);
}
