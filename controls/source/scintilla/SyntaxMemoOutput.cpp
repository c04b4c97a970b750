// The editor's text on its way out: in styled runs for the exports, and onto paper.

#include "controls/source/scintilla/EditorLook.h"
#include "controls/source/scintilla/SyntaxMemo.h"

#include <QPainter>
#include <QPrinter>
#include <QScopeGuard>

TSourceStyle TSyntaxMemo::StyleOf(int number) const {
    const auto color = [&](unsigned message) {
        const long bgr = Send(message, number);
        return qRgb(int(bgr), int(bgr >> 8), int(bgr >> 16));
    };
    // QScintilla stores Qt's font weights, negated.
    const bool bold = std::abs(Send(SCI_STYLEGETWEIGHT, number)) > QFont::Medium;
    return {color(SCI_STYLEGETFORE), color(SCI_STYLEGETBACK), bold, Send(SCI_STYLEGETITALIC, number) != 0};
}

void TSyntaxMemo::ForEachRun(const std::function<void(TBytes, const TSourceStyle&)>& visit) {
    HighlightUpTo(length());
    const TBytes text = Text();
    const long size = long(text.size());
    // A run never ends inside a character, or between CR and LF.
    const auto continues = [&](long at) { return (text[at] & 0xC0) == 0x80 || text[at] == '\n'; };
    for (long start = 0, end = 0; start < size; start = end) {
        const long style = Send(SCI_GETSTYLEAT, start);
        for (++end; end < size && (continues(end) || Send(SCI_GETSTYLEAT, end) == style);)
            ++end;
        visit(text.subspan(start, end - start), StyleOf(uint8_t(style)));
    }
}

bool TSyntaxMemo::Print(QPrinter& printer, const QString& title, const std::function<bool(int)>& progress) {
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const auto restore = qScopeGuard([this, shown = FShowsLineNumbers] { ShowLineNumbers(shown); });
    ShowLineNumbers(false);

    const QRect paper = painter.viewport();
    const int band = 2 * QFontMetrics(EditorLook::Font(), &printer).height();
    const QRect body = paper.adjusted(0, band, 0, -band);
    const int firstPage = std::max(printer.fromPage(), 1);
    const int lastPage = printer.toPage() > 0 ? printer.toPage() : INT_MAX;
    // A printer that cannot make copies itself, such as a PDF file, is sent the pages again for each.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(printer.copyCount(), 1);
    bool isFirstSheet = true;
    for (int copy = 0; copy < copies; ++copy) {
        long position = 0;
        for (int page = 1; page <= lastPage && (page == 1 || position < length()); ++page) {
            const bool wanted = page >= firstPage;
            if (wanted && !std::exchange(isFirstSheet, false))
                printer.newPage();
            if (wanted) {
                painter.setFont(EditorLook::Font());
                painter.setPen(Qt::black);
                painter.drawText(paper, Qt::AlignTop | Qt::AlignLeft, title);
                painter.drawText(paper, Qt::AlignBottom | Qt::AlignHCenter, QString::number(page));
            }
            const long next = SendScintilla(SCI_FORMATRANGE, ulong(wanted), &painter, body, position, long(length()));
            if (std::exchange(position, next) >= next)
                break;
            if (!progress(int(position * 100 / length())))
                return painter.end();
        }
    }
    return painter.end();
}
