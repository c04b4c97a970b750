#include "controls/source/scintilla/Ruler.h"

#include "controls/source/scintilla/EditorLook.h"

#include <QPainter>
#include <Qsci/qsciscintilla.h>

TColumnRuler::TColumnRuler(QsciScintilla& editor) : QWidget(&editor), FEditor(editor) {
    constexpr int DigitHeight = 9;
    QFont small = font();
    small.setPixelSize(DigitHeight);
    setFont(small);
    connect(&editor, &QsciScintilla::SCN_PAINTED, this, qOverload<>(&QWidget::update));
}

void TColumnRuler::paintEvent(QPaintEvent*) {
    using Sci = QsciScintillaBase;
    constexpr int SampleLength = 100;
    const QByteArray sample(SampleLength, '0');
    const double step =
        double(FEditor.SendScintilla(Sci::SCI_TEXTWIDTH, uintptr_t(Sci::STYLE_DEFAULT), sample.constData())) /
        SampleLength;
    const long scrolled = FEditor.SendScintilla(Sci::SCI_GETXOFFSET);
    const double origin = double(FEditor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, 0L));
    const long caret = FEditor.SendScintilla(Sci::SCI_GETCOLUMN, FEditor.SendScintilla(Sci::SCI_GETCURRENTPOS));

    QPainter painter(this);
    painter.fillRect(rect(), QColor(EditorLook::GutterPaper));
    painter.fillRect(0, Height - 1, width(), 1, QColor(EditorLook::Line));
    painter.setClipRect(QRectF(origin + scrolled, 0, width(), Height));
    painter.fillRect(QRectF(origin + caret * step, 0, step, Height - 1), QColor(EditorLook::Selection));
    painter.setPen(QColor(EditorLook::GutterInk));
    for (int column = int(scrolled / std::max(step, 1.0)); step >= 1 && origin + column * step < width(); ++column) {
        const int x = int(origin + column * step);
        painter.drawLine(x, Height - (column % 5 == 0 ? 6 : 3), x, Height - 2);
        if (column % 10 == 0 && column > 0)
            painter.drawText(QRect(x, 1, 0, 0), Qt::AlignHCenter | Qt::TextDontClip, QString::number(column));
    }
}
