#pragma once

#include "platform/pdf/PdfDocument.h"

#include <QTransform>

/// Where the pages lie when stacked and centred, in the view's pixels. A page that has not been measured yet is
/// taken to be as large as the first, so that a long document opens at once.
class TPdfLayout {
public:
    static constexpr int Gap = 10;

    explicit TPdfLayout(const IPdfDocument& document);

    /// Reads the true sizes of the pages from `first` to `last`; true when that calls for Arrange.
    bool Measure(int first, int last);

    /// `scale` is in pixels to the point.
    void Arrange(double scale, int quarterTurns);

    int PageCount() const { return int(FSizes.size()); }
    double Scale() const { return FScale; }
    int QuarterTurns() const { return FQuarterTurns; }
    QSizeF Extent() const { return {FWidth, FTops.back()}; }

    /// In points, as turned.
    QSizeF TurnedSize(int page) const;
    QRectF PageRect(int page) const;

    /// The page at that height, or the nearest.
    int PageAt(double y) const;

    /// From a page's own points to the layout.
    QTransform PageTransform(int page) const;

private:
    const IPdfDocument& FDocument;
    std::vector<QSizeF> FSizes;
    std::vector<bool> FMeasured;
    std::vector<double> FTops;
    double FWidth = 0;
    double FScale = 1;
    int FQuarterTurns = 0;
};
