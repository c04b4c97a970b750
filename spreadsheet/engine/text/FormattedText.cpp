#include "spreadsheet/engine/text/FormattedText.h"

TXLSFormattedText::TXLSFormattedText(QStringView text, int firstFont, std::span<const TXc12FontRun> runs,
                                     bool splitAtCR)
    : FFirstFont(firstFont) {
    qsizetype start = 0;
    int font = firstFont;
    const auto addUpTo = [&](qsizetype end) {
        end = std::clamp(end, start, text.size());
        if (splitAtCR)
            AddLines(text.sliced(start, end - start), font);
        else if (end > start)
            push_back({text.sliced(start, end - start).toString(), font});
        start = end;
    };
    for (const TXc12FontRun& run : runs) {
        // A run never begins between the halves of a line end.
        const bool inLineEnd = run.Index > 0 && text.mid(run.Index - 1).startsWith(u"\r\n");
        addUpTo(qsizetype(run.Index) + inLineEnd);
        font = run.Font == TXc12FontRun::OwnFont ? firstFont : run.Font;
    }
    addUpTo(text.size());
}

QString TXLSFormattedText::AsHTML(bool includeFirstFont) const {
    QString html;
    for (const TXLSFormattedTextItem& item : *this) {
        const QString text = EscapeHTML(item.NewLine ? item.Text + u'\n' : item.Text);
        if (includeFirstFont || item.Font != FFirstFont)
            html += QStringLiteral("<span class=\"%1\">%2</span>").arg(CSSSelector(item.Font), text);
        else
            html += text;
    }
    return html;
}

void TXLSFormattedText::AddLines(QStringView text, int font) {
    while (!text.isEmpty()) {
        const qsizetype end =
            std::ranges::find_if(text, [](QChar c) { return c == u'\r' || c == u'\n'; }) - text.begin();
        push_back({text.first(end).toString(), font, end < text.size()});
        text = text.mid(end + (text.sliced(end).startsWith(u"\r\n") ? 2 : 1));
    }
}

QString EscapeHTML(QStringView text) {
    return text.toString().toHtmlEscaped().replace("\r\n", "\n").replace(u'\r', u'\n').replace(u'\n', "<br>");
}
