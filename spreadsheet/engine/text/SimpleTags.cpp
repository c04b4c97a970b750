#include "spreadsheet/engine/text/FormattedText.h"
#include "spreadsheet/model/Lookup.h"
#include "spreadsheet/model/Manager.h"

namespace {

/// False for a tag that is faulty. One that is unknown is passed over.
bool ApplyTag(QStringView tag, TXc12Font& font) {
    const bool on = !tag.startsWith(u'/');
    if (!on && tag != u"/b" && tag != u"/i" && tag != u"/u")
        return false;
    const QStringView value = tag.mid(2).trimmed();
    bool valid = true;
    switch (tag[on ? 0 : 1].unicode()) {
    case u'b':
        font.Style.Set(xfsBold, on);
        break;
    case u'i':
        font.Style.Set(xfsItalic, on);
        break;
    case u'u':
        font.Underline = on ? xulSingle : xulNone;
        break;
    case u'c':
        if (SameText(value, u"auto"))
            font.Color = {};
        else if (const uint rgb = value.toUInt(&valid, 16); valid)
            font.Color = MakeXc12RGBColor(rgb);
        break;
    case u'f':
        valid = !value.isEmpty();
        if (valid)
            font.Name = value.toString();
        break;
    case u's':
        if (const int size = value.toInt(&valid); valid)
            font.Size = size;
        break;
    }
    return valid;
}

} // namespace

TXLSRichText FromSimpleTags(QStringView text, TXc12Manager& manager) {
    TXc12Font font = manager.StyleSheet.Fonts[0];
    font.Style = {};
    font.Underline = xulNone;
    font.Color = {};
    TXLSRichText rich;
    const auto append = [&](QStringView piece) {
        if (piece.isEmpty())
            return;
        const int index = manager.StyleSheet.Fonts.FindOrAdd(font);
        if (rich.FontRuns.empty() || rich.FontRuns.back().Font != index)
            rich.FontRuns.push_back({int(rich.Text.size()), index});
        rich.Text += piece;
    };
    for (qsizetype open = 0, close = 0; (open = text.indexOf(u'<')) >= 0 && (close = text.indexOf(u'>', open)) >= 0;) {
        const QStringView tag = text.sliced(open + 1, close - open - 1);
        append(text.first(tag.isEmpty() ? close : open));
        if (!tag.isEmpty() && !ApplyTag(tag, font))
            manager.Errors.Error(u'<' + tag.toString() + u'>', TXLSMessage::InvalidSimpleTag);
        text = text.sliced(close + 1);
    }
    append(text);
    return rich;
}
