#include "richtext/html/HtmlWriter.h"

#include "base/XmlTokenizer.h"
#include "richtext/document/TextFormats.h"
#include "richtext/model/Lists.h"
#include "richtext/model/Picture.h"
#include "richtext/model/TableGrid.h"

#include <QUrl>

namespace {

// In the order of the model's enumerations.
constexpr const char* Alignments[] = {"left", "center", "right", "justify"};
constexpr const char* CellAlignments[] = {"top", "middle", "bottom"};
constexpr const char* Sides[] = {"top", "left", "bottom", "right"};

constexpr int MaxHeadingLevel = 6;

QByteArray Points(int twips) {
    return QByteArray::number(double(twips) / TwipsPerPoint) + "pt";
}

QByteArray Attribute(const char* name, int value) {
    return ' ' + (name + ("=\"" + QByteArray::number(value))) + '"';
}

QByteArray ColorRule(const char* property, const QColor& color) {
    return color.isValid() ? property + (':' + color.name().toLatin1()) + ';' : QByteArray();
}

QByteArray Rules(const TCharStyle& style) {
    QString font = style.Font;
    font.removeIf([](QChar c) { return !c.isLetterOrNumber() && c != u' ' && c != u'-'; });
    return "font-family:'" + font.toUtf8() +
           "';font-size:" + Points(std::clamp(style.HalfPoints, 0, MaxWordHalfPoints) * TwipsPerPoint / 2) + ';' +
           (style.Bold ? "font-weight:bold;" : "font-weight:normal;") + ColorRule("color", style.Color) +
           ColorRule("background-color", style.Background) +
           (style.Caps        ? "text-transform:uppercase;"
            : style.SmallCaps ? "font-variant:small-caps;"
                              : "");
}

/// The nearest of CSS's border styles to each TBorderStyle.
constexpr const char* BorderStyles[] = {"solid",  "double", "dotted", "dashed", "solid",  "dashed", "dashed",
                                        "double", "double", "double", "double", "double", "double", "double",
                                        "double", "double", "double", "solid",  "double", "dashed", "dashed",
                                        "ridge",  "groove", "outset", "inset"};
static_assert(std::size(BorderStyles) == BorderStyleCount);

QByteArray BorderRules(const TParaBorders& borders) {
    constexpr const char* Sides[] = {"top", "left", "bottom", "right"};
    QByteArray rules;
    for (int side = 0; side < SideCount; ++side)
        if (const TStoryBorder& border = borders[side]; border.Width > 0)
            rules += "border-" + QByteArray(Sides[side]) + ':' + Points(border.Extent()) + ' ' +
                     BorderStyles[int(border.Style)] + ' ' +
                     (border.Color.isValid() ? border.Color.name().toLatin1() : QByteArray("black")) + ";padding-" +
                     Sides[side] + ':' + Points(border.Space) + ';';
    return rules;
}

QByteArray Rules(const TParaStyle& style) {
    QByteArray rules = "margin:" + Points(style.SpaceBefore) + ' ' + Points(style.RightIndent) + ' ' +
                       Points(style.SpaceAfter) + ' ' + Points(style.LeftIndent) + ';';
    if (style.Alignment != TAlignment::Left && !style.RightToLeft)
        rules += "text-align:" + QByteArray(Alignments[int(style.Alignment)]) + ';';
    if (style.FirstIndent != 0)
        rules += "text-indent:" + Points(style.FirstIndent) + ';';
    if (style.LineRule == TLineRule::Exact)
        rules += "line-height:" + Points(style.LineSpacing) + ';';
    else if (style.LineRule == TLineRule::Multiple && style.LineSpacing != SingleLineSpacing)
        rules += "line-height:" + QByteArray::number(100 * style.LineSpacing / SingleLineSpacing) + "%;";
    return rules + ColorRule("background-color", style.Background) +
           (style.PageBreakBefore ? "page-break-before:always;" : "") + BorderRules(style.Borders);
}

/// A link of a document must not become a script of the page.
bool IsPlainLink(const QString& link) {
    const QUrl url(link.simplified());
    return !link.isEmpty() && url.isValid() &&
           QStringList{"", "http", "https", "ftp", "mailto", "file"}.contains(url.scheme());
}

class THtmlWriter {
public:
    QByteArray Write(const TStory& body) {
        FOut = "<!DOCTYPE html>\n<html>\n<head>\n"
               "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
               "<style>p,h1,h2,h3,h4,h5,h6{white-space:pre-wrap}</style>\n</head>\n<body>\n";
        WriteStory(body);
        return FOut + "</body>\n</html>\n";
    }

private:
    void WriteStory(const TStory& story) {
        for (const TStoryBlock& block : story) {
            if (const TParagraph* paragraph = block.Paragraph())
                WriteParagraph(*paragraph);
            else
                WriteTable(*block.Table());
        }
    }

    void WriteParagraph(const TParagraph& paragraph) {
        if (IsDeletedParagraph(paragraph))
            return;
        const TParaStyle& style = paragraph.Style;
        const QByteArray tag =
            style.HeadingLevel > 0 ? 'h' + QByteArray::number(std::min(style.HeadingLevel, MaxHeadingLevel)) : "p";
        FOut += '<' + tag + (style.RightToLeft ? " dir=\"rtl\"" : "") + " style=\"" + Rules(style) + "\">";
        // HTML's own lists cannot show labels such as "2.1".
        if (style.List)
            FOut += "<span style=\"display:inline-block;text-indent:0;min-width:" +
                    Points(std::max(-style.FirstIndent, 0)) + ';' + Rules(paragraph.MarkStyle) + "\">" +
                    EscapeXml(FCounter.Next(style.List, style.ListLevel).trimmed()) + " </span>";
        // A page holds the document's text without its tracked deletions.
        bool isEmpty = true;
        for (const TStoryRun& run : paragraph.Runs)
            if (run.Style.Revision.Kind != TRevision::Deleted) {
                WriteRun(run);
                isEmpty = false;
            }
        FOut += (isEmpty ? "<br></" : "</") + tag + ">\n";
    }

    void WriteRun(const TStoryRun& run) {
        const TCharStyle& style = run.Style;
        QByteArray closing;
        const auto open = [&](bool wanted, const QByteArray& tag, const QByteArray& attributes = {}) {
            if (wanted) {
                FOut += '<' + tag + attributes + '>';
                closing.prepend("</" + tag + '>');
            }
        };
        open(IsPlainLink(style.Link), "a", " href=\"" + EscapeXml(style.Link) + '"');
        open(!run.Picture, "span", " style=\"" + Rules(style) + '"');
        open(style.Bold, "b");
        open(style.Italic, "i");
        open(style.Underline, "u");
        open(style.Strike, "s");
        open(style.Script != TScript::Normal, style.Script == TScript::Super ? "sup" : "sub");
        if (run.Picture) {
            const auto picture = run.Picture->ForWriting(false);
            FOut += "<img alt=\"\"" + Attribute("width", qRound(ToPixels(run.PictureSize.width()))) +
                    Attribute("height", qRound(ToPixels(run.PictureSize.height()))) + " src=\"data:image/" +
                    picture->Extension() + ";base64," + picture->Data().toBase64() + "\">";
        }
        for (bool isFirst = true; const QStringView line : QStringView(run.Text).split(LineBreak))
            FOut += (std::exchange(isFirst, false) ? "" : "<br>") + EscapeXml(line);
        FOut += closing;
    }

    void WriteTable(const TStoryTable& table) {
        const TTableGrid grid(table);
        FOut += "<table cellspacing=\"0\"" + Attribute("width", qRound(ToPixels(grid.Width(0, grid.ColumnCount()))));
        if (table.Alignment == TAlignment::Center)
            FOut += " align=\"center\"";
        FOut += " style=\"border-collapse:collapse\">\n";
        for (size_t r = 0; r < table.Rows.size(); ++r) {
            // A deleted row is no part of the text, unless a cell merged with the rows beside it holds it there.
            if (table.Rows[r].Revision.Kind == TRevision::Deleted &&
                std::ranges::all_of(grid.Places[r], [](const TTableGrid::TPlace& place) { return place.RowSpan == 1; }))
                continue;
            FOut += "<tr>";
            if (const int before = grid.Places[r].front().Column; before > 0)
                FOut += "<td" + Attribute("colspan", before) + "></td>";
            for (size_t c = 0; c < table.Rows[r].Cells.size(); ++c)
                if (grid.Places[r][c].RowSpan > 0)
                    WriteCell(table.Rows[r].Cells[c], grid.Places[r][c], table.CellPadding);
            FOut += "</tr>\n";
        }
        FOut += "</table>\n";
    }

    void WriteCell(const TStoryCell& cell, const TTableGrid::TPlace& place, int padding) {
        FOut += "<td" + Attribute("width", qRound(ToPixels(cell.Width - 2 * padding)));
        if (place.ColumnSpan > 1)
            FOut += Attribute("colspan", place.ColumnSpan);
        if (place.RowSpan > 1)
            FOut += Attribute("rowspan", place.RowSpan);
        FOut += " valign=\"" + QByteArray(CellAlignments[int(cell.Alignment)]) + "\" style=\"padding:0 " +
                Points(padding) + ';' + ColorRule("background-color", cell.Background);
        for (int side = 0; side < SideCount; ++side)
            if (const TStoryBorder& border = cell.Borders[side]; border.Width > 0)
                FOut += "border-" + QByteArray(Sides[side]) + ':' + Points(border.Width) + " solid " +
                        border.Color.name().toLatin1() + ';';
        FOut += "\">";
        WriteStory(cell.Content);
        FOut += "</td>";
    }

    QByteArray FOut;
    TListCounter FCounter;
};

} // namespace

QByteArray WriteHtml(const TDocumentModel& model) {
    return THtmlWriter().Write(model.Body);
}
