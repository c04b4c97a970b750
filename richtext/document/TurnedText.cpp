#include "richtext/document/TurnedText.h"

#include "richtext/document/RichDocument.h"
#include "richtext/document/TabLeaders.h"

#include <QPainter>

TTurnedText::TTurnedText(TStory content, TTextFlow flow, bool turnsEveryLetter, TCellAlignment alignment,
                         const TFlowRules& rules)
    : FContent(std::move(content)), FFlow(flow), FTurnsEveryLetter(turnsEveryLetter), FAlignment(alignment),
      FRules(rules) {}

TTurnedText::~TTurnedText() = default;

const TRichDocument& TTurnedText::LaidOut(double length) const {
    if (!FLayout || FLength != length) {
        TDocumentModel model;
        model.Page.LinePitch = FRules.LinePitch;
        model.Page.AddsParagraphSpaces = FRules.AddsParagraphSpaces;
        model.Body = FContent;
        FLayout = std::make_unique<TRichDocument>();
        FLayout->AppendModel(std::move(model));
        FLayout->PrepareLayout({});
        FLayout->setTextWidth(length);
        FLength = length;
    }
    return *FLayout;
}

int TTurnedText::NaturalLength(int most) const {
    const double unbroken = LaidOut(most / TRichDocument::TwipsPerLayoutUnit).idealWidth();
    // Rounded up, so that the longest line is not broken again at its own length.
    return std::clamp(int(std::ceil(unbroken * TRichDocument::TwipsPerLayoutUnit)) + 1, 0, most);
}

void TTurnedText::Paint(QPainter& painter, const QRectF& frame) const {
    const TRichDocument& text = LaidOut(frame.height());
    const double across = frame.width() - text.size().height();
    const double offset = std::max(across, 0.0) * int(FAlignment) / int(TCellAlignment::Bottom);
    painter.save();
    if (FFlow == TTextFlow::Upward) {
        painter.translate(frame.left() + offset, frame.bottom());
        painter.rotate(-90);
    } else {
        painter.translate(frame.right() - offset, frame.top());
        painter.rotate(90);
    }
    DrawDocument(text, painter, TRichDocument::PaperContext(), !FTurnsEveryLetter);
    painter.restore();
}
