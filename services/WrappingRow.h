#pragma once

#include <QBoxLayout>

/// A row of controls that goes on in a further line where it has too little room, rather than squeezing them.
class TWrappingRow : public QHBoxLayout {
public:
    using QHBoxLayout::QHBoxLayout;

    /// The row may be broken after what has been added so far, and nowhere else.
    void AllowBreak();

    bool hasHeightForWidth() const override { return !FBreaks.empty(); }
    int heightForWidth(int width) const override;
    int minimumHeightForWidth(int width) const override { return heightForWidth(width); }
    QSize minimumSize() const override;
    void setGeometry(const QRect& bounds) override;

private:
    /// A run of items, and the least room that it needs.
    struct TLine {
        int First = 0;
        int End = 0;
        QSize Size = {0, 0};
    };

    TLine Measure(int first, int end) const;
    std::vector<TLine> Lines(int width) const;
    void Place(const TLine& line, const QRect& bounds);

    std::vector<int> FBreaks;
};
