#pragma once

#include <QCache>
#include <QImage>

class TXc12GraphicImages;

/// Decodes a workbook's pictures when they are first painted, and keeps the recent ones at their painted size.
class TSheetPictures {
public:
    explicit TSheetPictures(const TXc12GraphicImages& images);

    /// No larger than `size`. Null for a picture that is missing or cannot be decoded.
    QImage Get(int index, QSize size);

private:
    const TXc12GraphicImages& FImages;
    QCache<std::pair<int, std::pair<int, int>>, QImage> FCache;
};
