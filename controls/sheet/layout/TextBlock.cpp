#include "controls/sheet/layout/TextBlock.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr double UnboundedWidth = 1e6;
constexpr int PixelsPerUnderlineWidth = 20;

/// More than this fits in no cell or box that a screen can show.
constexpr qsizetype LongestText = 8192;

/// Every character keeps its position, for the sake of the runs.
QString WithLineSeparators(QString text) {
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar character = text.at(at);
        if (character == u'\r' && at + 1 < text.size() && text.at(at + 1) == u'\n')
            text[at] = u'\u200B';
        else if (character == u'\n' || character == u'\r')
            text[at] = QChar::LineSeparator;
        else if (character < u' ')
            text[at] = u' ';
    }
    return text;
}

} // namespace

void TStyledText::Append(const QString& text, const QTextCharFormat& format) {
    if (Text.size() >= LongestText)
        return;
    Runs.append({int(Text.size()), int(text.size()), format});
    Text += text;
}

TTextBlock::TTextBlock(const TStyledText& text, const QFont& font, std::optional<double> wrapWidth,
                       Qt::Alignment alignment)
    : FLayout(std::make_unique<QTextLayout>(WithLineSeparators(text.Text.left(LongestText)), font)) {
    const bool justified = wrapWidth && alignment.testFlag(Qt::AlignJustify);
    QTextOption option(justified ? Qt::AlignJustify : Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Number formats line their numbers up with trailing spaces.
    if (!wrapWidth)
        option.setFlags(QTextOption::IncludeTrailingSpaces);
    FLayout->setTextOption(option);
    FLayout->setCacheEnabled(true);
    FLayout->setFormats(text.Runs);
    FLayout->beginLayout();
    for (QTextLine line = FLayout->createLine(); line.isValid(); line = FLayout->createLine()) {
        line.setLineWidth(std::max(wrapWidth.value_or(UnboundedWidth), 1.0));
        line.setPosition({0, FSize.height()});
        FSize = {std::max(FSize.width(), line.naturalTextWidth()),
                 FSize.height() + std::round(line.ascent() + line.descent())};
    }
    FLayout->endLayout();
    if (justified)
        FSize.setWidth(*wrapWidth);
    for (int index = 0; index < FLayout->lineCount(); ++index) {
        QTextLine line = FLayout->lineAt(index);
        line.setPosition({AlignedRect({line.naturalTextWidth(), 0}, {{}, FSize}, alignment).x(), line.y()});
    }
}

void TTextBlock::SpreadLines(double height) {
    const int gaps = FLayout ? FLayout->lineCount() - 1 : 0;
    const double spare = height - FSize.height();
    if (gaps < 1 || spare <= 0)
        return;
    for (int index = 1; index <= gaps; ++index) {
        QTextLine line = FLayout->lineAt(index);
        line.setPosition(line.position() + QPointF(0, std::round(spare * index / gaps)));
    }
    FSize.setHeight(height);
}

void TTextBlock::Paint(QPainter& painter, QPointF topLeft) const {
    if (!FLayout)
        return;
    FLayout->draw(&painter, topLeft);
    for (const QTextLayout::FormatRange& run : FLayout->formats())
        if (run.format.boolProperty(DoubleUnderlineProperty))
            PaintDoubleUnderline(painter, topLeft, run);
}

void TTextBlock::PaintDoubleUnderline(QPainter& painter, QPointF topLeft, const QTextLayout::FormatRange& run) const {
    const QBrush ink =
        run.format.hasProperty(QTextFormat::ForegroundBrush) ? run.format.foreground() : painter.pen().brush();
    const double thickness = std::max(run.format.font().pixelSize() / PixelsPerUnderlineWidth, 1);
    for (int index = 0; index < FLayout->lineCount(); ++index) {
        const QTextLine line = FLayout->lineAt(index);
        const int start = std::max(run.start, line.textStart());
        const int end = std::min(run.start + run.length, line.textStart() + line.textLength());
        if (start >= end)
            continue;
        const auto [left, right] = std::minmax({line.cursorToX(start), line.cursorToX(end)});
        const QRectF upper(left, line.y() + std::round(line.ascent()) + thickness, right - left, thickness);
        painter.fillRect(upper.translated(topLeft), ink);
        painter.fillRect(upper.translated(topLeft).translated(0, 2 * thickness), ink);
    }
}

QRectF AlignedRect(QSizeF size, const QRectF& box, Qt::Alignment alignment) {
    const auto share = [&](Qt::AlignmentFlag middle, Qt::AlignmentFlag end) {
        return alignment.testFlag(end) ? 1 : alignment.testFlag(middle) ? 0.5 : 0;
    };
    return {QPointF(box.x() + (box.width() - size.width()) * share(Qt::AlignHCenter, Qt::AlignRight),
                    box.y() + (box.height() - size.height()) * share(Qt::AlignVCenter, Qt::AlignBottom)),
            size};
}
