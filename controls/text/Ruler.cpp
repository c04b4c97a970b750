#include "controls/text/Ruler.h"

#include "base/Rounding.h"
#include "richtext/document/TextFormats.h"

#include <QTextBlock>
#include <QTextLayout>

namespace {

constexpr int Height = 24;
constexpr int BandInset = 4;
constexpr double MarkerSize = 4.5;
constexpr int MinTextWidth = TwipsPerInch / 4;

/// The numbered unit in twips, and the steps that it is divided into.
std::pair<double, int> Unit() {
    constexpr double TwipsPerCentimeter = TwipsPerInch / 2.54;
    if (QLocale().measurementSystem() == QLocale::MetricSystem)
        return {TwipsPerCentimeter, 4};
    return {TwipsPerInch, 8};
}

} // namespace

TRuler::TRuler(TTextControl& control, QWidget* parent) : QWidget(parent), FControl(control) {
    setFixedHeight(Height);
    connect(&control, &TPageView::ViewChanged, this, qOverload<>(&QWidget::update));
    connect(&control.Editor(), &TTextEditor::CursorChanged, this, qOverload<>(&QWidget::update));
}

std::pair<double, double> TRuler::TextEdges() const {
    const TRichDocument& document = FControl.Document();
    const QTextCursor& cursor = FControl.Editor().Cursor();
    // On the page of the caret, whose section may have narrower text than the layout's page.
    const double y = document.documentLayout()->blockBoundingRect(cursor.block()).top();
    double left = document.BodyMargins().left();
    double right = document.pageSize().width() - document.BodyMargins().right() -
                   cursor.blockFormat().doubleProperty(TextProperty::SectionInset);
    if (cursor.currentTable()) {
        const QTextBlock block = cursor.block();
        const TParaStyle style = FControl.Editor().ParaStyle();
        left = document.documentLayout()->blockBoundingRect(block).left();
        const QTextLine line = block.layout()->lineAt(0);
        right = left + (block.layout()->lineCount() > 0 ? line.rect().right() : 0) +
                style.RightIndent / TRichDocument::TwipsPerLayoutUnit;
    }
    return {FControl.ToViewport({left, y}).x(), FControl.ToViewport({right, y}).x()};
}

int TRuler::TextWidth() const {
    const auto [left, right] = TextEdges();
    return Round((right - left) / PixelsPerTwip());
}

int TRuler::PositionAt(double x) const {
    const auto [unit, steps] = Unit();
    const double snap = unit / steps / 2;
    const double position = std::round((x - TextEdges().first) / PixelsPerTwip() / snap) * snap;
    return std::clamp(Round(position), 0, std::max(TextWidth(), 0));
}

std::vector<TRuler::TMarker> TRuler::Markers(const TParaStyle& style) const {
    std::vector<TMarker> markers = {{TMarkerKind::FirstIndent, style.LeftIndent + style.FirstIndent},
                                    {TMarkerKind::LeftIndent, style.LeftIndent},
                                    {TMarkerKind::RightIndent, TextWidth() - style.RightIndent}};
    for (const TTabStop& tab : style.Tabs)
        markers.push_back({TMarkerKind::Tab, tab.Position});
    return markers;
}

void TRuler::Apply(const TDrag& drag, int textWidth, TParaStyle& style) const {
    const int start = std::min(drag.Position, std::max(textWidth - style.RightIndent - MinTextWidth, 0));
    switch (drag.From.Kind) {
    case TMarkerKind::FirstIndent:
        style.FirstIndent = start - style.LeftIndent;
        break;
    case TMarkerKind::LeftIndent:
        style.LeftIndent = start;
        style.FirstIndent = std::max(style.FirstIndent, -start);
        break;
    case TMarkerKind::RightIndent:
        style.RightIndent = textWidth - std::max(drag.Position, style.LeftIndent + MinTextWidth);
        break;
    case TMarkerKind::Tab:
        const auto old = std::ranges::find(style.Tabs, drag.From.Position, &TTabStop::Position);
        const TTabStop moved = old == style.Tabs.end() ? TTabStop() : *old;
        style.ClearTab(drag.From.Position);
        if (!drag.IsOff)
            style.SetTab({drag.Position, moved.Kind, moved.Leader});
    }
}

void TRuler::PaintScale(QPainter& painter, double origin) const {
    constexpr double MinStepPixels = 5;
    constexpr double MinNumberPixels = 22;
    constexpr double FontScale = 0.8;
    const auto [unit, steps] = Unit();
    const double step = unit / steps * PixelsPerTwip();
    const int numberEvery = steps * int(std::ceil(MinNumberPixels / (step * steps)));
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * FontScale);
    painter.setFont(small);
    painter.setPen(palette().text().color());
    // The edges of the caret's paper.
    const TRichDocument& document = FControl.Document();
    const double y = document.documentLayout()->blockBoundingRect(FControl.Editor().Cursor().block()).top();
    const int page = FControl.PageAt(y);
    const bool isPaged = FControl.ViewMode() == TViewMode::Page;
    const double shift = isPaged ? document.BodyShift(page).x() : 0;
    const double paperLeft = FControl.ToViewport({-shift, y}).x();
    const double paperRight =
        FControl.ToViewport({(isPaged ? document.PaperOf(page).width() : document.pageSize().width()) - shift, y}).x();
    for (int i = int((std::max(paperLeft, 0.0) - origin) / step);
         origin + i * step < std::min<double>(paperRight, width()); ++i) {
        const int x = qRound(origin + i * step);
        const int reach = i % (steps / 2) == 0 ? 2 : 0;
        if (i % numberEvery == 0 && i != 0)
            painter.drawText(QRect(x - Height, 0, 2 * Height, Height), Qt::AlignCenter,
                             QString::number(std::abs(i) / steps));
        else if (step >= MinStepPixels && i != 0)
            painter.drawLine(x, Height / 2 - reach - 1, x, Height / 2 + reach);
    }
}

void TRuler::PaintMarker(QPainter& painter, TMarkerKind kind, double x) const {
    const double bottom = Height - BandInset / 2.0;
    if (kind == TMarkerKind::Tab) {
        painter.setPen(QPen(palette().text(), 1.5));
        painter.drawPolyline(QPolygonF({{x, bottom - 8}, {x, bottom - 3}, {x + MarkerSize, bottom - 3}}));
        return;
    }
    const double base = kind == TMarkerKind::FirstIndent ? Height - bottom : bottom;
    const double tip = base + (kind == TMarkerKind::FirstIndent ? 1.5 : -1.5) * MarkerSize;
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().highlight());
    painter.drawPolygon(QPolygonF({{x - MarkerSize, base}, {x + MarkerSize, base}, {x, tip}}));
}

void TRuler::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const auto [left, right] = TextEdges();
    painter.fillRect(rect(), palette().window());
    painter.fillRect(QRectF(left, BandInset, right - left, Height - 2 * BandInset), palette().base());
    painter.fillRect(0, Height - 1, width(), 1, palette().mid());
    PaintScale(painter, left);
    TParaStyle style = FControl.Editor().ParaStyle();
    if (FDrag && FDrag->HasChanged)
        Apply(*FDrag, TextWidth(), style);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const TMarker& marker : Markers(style))
        PaintMarker(painter, marker.Kind, left + marker.Position * PixelsPerTwip());
}

void TRuler::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const auto [left, right] = TextEdges();
    const double x = event->position().x();
    const bool isUpperHalf = event->position().y() < Height / 2;
    for (const TMarker& marker : Markers(FControl.Editor().ParaStyle())) {
        const bool isOtherHalf = marker.Kind == (isUpperHalf ? TMarkerKind::LeftIndent : TMarkerKind::FirstIndent);
        if (!FDrag && !isOtherHalf && std::abs(left + marker.Position * PixelsPerTwip() - x) <= MarkerSize)
            FDrag = {marker, marker.Position};
    }
    if (!FDrag && x > left && x < right)
        FDrag = {{TMarkerKind::Tab, PositionAt(x)}, PositionAt(x), false, true};
    update();
}

void TRuler::mouseMoveEvent(QMouseEvent* event) {
    if (!FDrag)
        return;
    FDrag = {FDrag->From, PositionAt(event->position().x()), std::abs(event->position().y() - Height / 2.0) > Height,
             true};
    update();
}

void TRuler::mouseReleaseEvent(QMouseEvent*) {
    const std::optional<TDrag> drag = std::exchange(FDrag, {});
    if (drag && drag->HasChanged)
        FControl.Editor().ChangeParagraphs(
            [&, textWidth = TextWidth()](TParaStyle& style) { Apply(*drag, textWidth, style); });
}
