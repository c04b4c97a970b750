#pragma once

#include "richtext/document/StoryInserter.h"

#include <QRectF>
#include <memory>

class QPainter;
class TRichDocument;

/// The text of a cell or a text box whose lines are turned a quarter round. Qt lays out no such lines, so the text
/// is laid out as a document of its own, with lines as long as the cell is high, and painted turned into the cell.
class TTurnedText {
public:
    /// Where its lines run down and `turnsEveryLetter` is false, East Asian letters stand upright on them.
    TTurnedText(TStory content, TTextFlow flow, bool turnsEveryLetter, TCellAlignment alignment,
                const TFlowRules& rules);
    ~TTurnedText();

    /// In twips: how long its lines must be for its longest paragraph to stand unbroken, up to `most`.
    int NaturalLength(int most) const;

    /// Of the cell, across the lines.
    TCellAlignment Alignment() const { return FAlignment; }
    bool TurnsEveryLetter() const { return FTurnsEveryLetter; }

    /// Paints it into `frame`, in layout units, whose height is the length of its lines: the first line at the left
    /// of the frame where the lines run upward, at its right where they run downward, or as the cell aligns them.
    void Paint(QPainter& painter, const QRectF& frame) const;

private:
    /// In layout units.
    const TRichDocument& LaidOut(double length) const;

    TStory FContent;
    TTextFlow FFlow;
    bool FTurnsEveryLetter;
    TCellAlignment FAlignment;
    TFlowRules FRules;
    mutable std::unique_ptr<TRichDocument> FLayout;
    mutable double FLength = -1;
};
