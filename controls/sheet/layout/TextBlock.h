#pragma once

#include <QTextLayout>
#include <memory>
#include <optional>

/// The property of a format whose text has two lines below it, which fonts do not offer.
constexpr int DoubleUnderlineProperty = QTextFormat::UserProperty;

/// A text, and the formats of those parts of it that have one.
struct TStyledText {
    QString Text;
    QList<QTextLayout::FormatRange> Runs;

    void Append(const QString& text, const QTextCharFormat& format);
};

/// A text that is broken into lines and ready to be painted.
class TTextBlock {
public:
    TTextBlock() = default;

    /// Lines end at line breaks, and also at `wrapWidth` if there is one. `alignment` is that among the lines.
    TTextBlock(const TStyledText& text, const QFont& font, std::optional<double> wrapWidth = {},
               Qt::Alignment alignment = Qt::AlignLeft);

    /// As wide as the longest line.
    QSizeF Size() const { return FSize; }

    /// Moves several lines apart until they fill a height.
    void SpreadLines(double height);

    /// Parts without a colour of their own take that of the painter's pen.
    void Paint(QPainter& painter, QPointF topLeft) const;

private:
    void PaintDoubleUnderline(QPainter& painter, QPointF topLeft, const QTextLayout::FormatRange& run) const;

    std::unique_ptr<QTextLayout> FLayout;
    QSizeF FSize = {0, 0};
};

/// Where something of that size lies in a box. It keeps its size even where the box is smaller.
QRectF AlignedRect(QSizeF size, const QRectF& box, Qt::Alignment alignment);
