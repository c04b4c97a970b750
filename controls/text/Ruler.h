#pragma once

#include "controls/text/TextControl.h"

/// The ruler above a text control, whose left edge it must share. The indents and tab stops of the paragraph at the
/// caret can be dragged; a click sets a stop, and one that is dragged off the ruler is removed.
class TRuler : public QWidget {
public:
    explicit TRuler(TTextControl& control, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class TMarkerKind { FirstIndent, LeftIndent, RightIndent, Tab };

    struct TMarker {
        TMarkerKind Kind;
        int Position; ///< In twips from the start of the text.
    };

    struct TDrag {
        TMarker From;
        int Position = 0;
        bool IsOff = false;
        bool HasChanged = false;
    };

    /// The viewport pixels between which the caret's paragraph may lie: its page's margins, or its cell.
    std::pair<double, double> TextEdges() const;
    double PixelsPerTwip() const { return FControl.Scale() / TRichDocument::TwipsPerLayoutUnit; }
    int TextWidth() const;
    int PositionAt(double x) const;
    std::vector<TMarker> Markers(const TParaStyle& style) const;
    void Apply(const TDrag& drag, int textWidth, TParaStyle& style) const;
    void PaintScale(QPainter& painter, double origin) const;
    void PaintMarker(QPainter& painter, TMarkerKind kind, double x) const;

    TTextControl& FControl;
    std::optional<TDrag> FDrag;
};
