#include "spreadsheet/engine/transfer/ExportHtml.h"

#include "base/AtomicFile.h"
#include "base/MappedFile.h"
#include "base/Rounding.h"
#include "spreadsheet/engine/Workbook.h"
#include "spreadsheet/engine/transfer/HtmlStyles.h"

#include <QDir>

namespace {

constexpr double PointsPerPixel = 0.75;
constexpr QStringView LinkSchemes[] = {u"http://", u"https://", u"mailto:"};

/// Those of the exported lines that lie in a range.
std::span<const int> Within(const std::vector<int>& lines, int first, int last) {
    return {std::ranges::lower_bound(lines, first), std::ranges::upper_bound(lines, last)};
}

int PointsOfColumns(const TXLSWorksheet& sheet, std::span<const int> cols) {
    double pixels = 0;
    for (int col : cols)
        pixels += sheet.Columns()[col].PixelWidth();
    return Round(pixels * PointsPerPixel);
}

QString Attribute(const char* name, const QString& value) {
    return value.isEmpty() ? QString() : QStringLiteral(" %1=\"%2\"").arg(name, value.toHtmlEscaped());
}

std::vector<const TXLSDrawingObject*> VisiblePictures(const TXLSWorksheet& sheet) {
    std::vector<const TXLSDrawingObject*> pictures;
    for (const TXLSDrawingObject* object : sheet.Drawing().Objects(TXLSDrawingKind::Image))
        if (!object->Hidden && sheet.Drawing().PictureOf(*object))
            pictures.push_back(object);
    return pictures;
}

bool HasContent(const QFileInfo& file, const QByteArray& bytes) {
    return file.isFile() && file.isReadable() && file.size() == bytes.size() &&
           std::ranges::equal(TMappedFile(file.filePath()).Bytes(), AsBytes(bytes));
}

} // namespace

TXLSExportHTML5::TRowSweep::TRowSweep(std::vector<TCellAreaHit> areas) : FWaiting(std::move(areas)) {
    std::ranges::sort(FWaiting, std::greater(), [](const TCellAreaHit& hit) { return hit.Area.Row1; });
}

void TXLSExportHTML5::TRowSweep::MoveTo(int row) {
    for (; !FWaiting.empty() && FWaiting.back().Area.Row1 <= row; FWaiting.pop_back())
        FOpen.push_back(FWaiting.back());
    std::erase_if(FOpen, [&](const TCellAreaHit& hit) { return hit.Area.Row2 < row; });
}

const TCellAreaHit* TXLSExportHTML5::TRowSweep::At(int col) const {
    const auto found = std::ranges::find_if(
        FOpen, [&](const TCellAreaHit& hit) { return col >= hit.Area.Col1 && col <= hit.Area.Col2; });
    return found == FOpen.end() ? nullptr : &*found;
}

std::vector<TXLSCellRef> TXLSExportHTML5::ExtraCells(const TXLSWorksheet& sheet) const {
    std::vector<TXLSCellRef> cells;
    if (Has(xeohComments))
        for (const TXc12Comment& comment : sheet.Xc12Sheet().Comments)
            cells.push_back({comment.Col, comment.Row});
    if (Has(xeohImages)) {
        for (const TXLSDrawingObject* picture : VisiblePictures(sheet)) {
            const TXLSCellArea area = sheet.Drawing().Place(*picture).Cells;
            cells.push_back({area.Col1, area.Row1});
        }
    }
    return cells;
}

void TXLSExportHTML5::BeginExport() {
    FPictureNames.clear();
    FLinkTargets.clear();
    for (int sheet : FCurrSheets)
        for (const TXc12Hyperlink& link : FWorkbook[sheet].Xc12Sheet().Hyperlinks)
            if (const auto target = ExportedTarget(link, sheet))
                FLinkTargets.insert({target->first, {target->second.Row, target->second.Col}});
    const QString title = Title.isEmpty() ? QFileInfo(FWorkbook.Manager().Filename).fileName() : Title;
    WriteLine("<!DOCTYPE html>");
    WriteLine("<HTML><HEAD>");
    WriteLine(R"(<meta http-equiv="Content-Type" content="text/html; charset=UTF-8">)");
    WriteLine("<TITLE>" + title.toHtmlEscaped() + "</TITLE>");
    WriteLine("<STYLE>");
    WriteLine(StyleSheetAsCSS(FWorkbook.Manager().StyleSheet).join("\r\n"));
    WriteLine("</STYLE>");
    WriteLine("</HEAD>");
    WriteLine(R"(<BODY bgcolor="#FFFFFF">)");
}

void TXLSExportHTML5::BeginSheet() {
    const TXc12DataWorksheet& sheet = FSheet->Xc12Sheet();
    FMerged = TRowSweep(sheet.MergedCells.FillAndClipHitList(SimpleExport ? TXLSCellArea() : TXLSCellArea::OfSheet()));
    std::vector<TCellAreaHit> links;
    for (size_t i = 0; Has(xeohHyperlinks) && i < sheet.Hyperlinks.size(); ++i)
        links.push_back({sheet.Hyperlinks[i].Ref, int(i)});
    FLinks = TRowSweep(std::move(links));
    FCommentNumbers.clear();
    for (size_t i = 0; Has(xeohComments) && i < sheet.Comments.size(); ++i)
        FCommentNumbers.insert({{sheet.Comments[i].Row, sheet.Comments[i].Col}, int(i) + 1});
    FPictures.clear();
    for (const TXLSDrawingObject* picture : VisiblePictures(*FSheet)) {
        const TXLSCellArea area = FSheet->Drawing().Place(*picture).Cells;
        const int merged = sheet.MergedCells.CellInAreas(area.Col1, area.Row1);
        const TXLSCellArea& first = merged < 0 ? area : sheet.MergedCells[merged];
        if (Has(xeohImages))
            FPictures.insert({{first.Row1, first.Col1}, picture});
    }
    WriteLine("<hr>");
    WriteLine(QStringLiteral(R"(<div class="%1" style="font-size:large;font-weight:bold;text-align:center;">%2</div>)")
                  .arg(TXLSFormattedText::CSSSelector(0), EscapeHTML(sheet.Name)));
    WriteLine("<hr>");
    WriteLine(QString::asprintf(
        R"(<table border=%d cellpadding=%d cellspacing=%d style="border-collapse:collapse;table-layout:fixed;width:%dpt">)",
        TABLE.BordeWidth, TABLE.CellPadding, TABLE.CellSpacing, PointsOfColumns(*FSheet, FCols)));
}

void TXLSExportHTML5::BeginRow(int row) {
    FMerged.MoveTo(row);
    FLinks.MoveTo(row);
    const TXLSRow line = FSheet->Rows()[row];
    if (!line.HasOwnHeight() || line.Height() == TXLSRow::UsualHeight)
        WriteLine("<TR>");
    else
        WriteLine(QString::asprintf(R"(<TR style="height:%dpt">)", Round(line.HeightPt() * PointsPerPixel)));
}

void TXLSExportHTML5::WriteCell(int col, int row) {
    const TCellAreaHit* merged = FMerged.At(col);
    const TXLSCellArea span = merged ? merged->Area : TXLSCellArea::OfCell(col, row);
    if (merged && (Within(FCols, span.Col1, col).size() > 1 || Within(FRows, span.Row1, row).size() > 1))
        return;
    QString line = "<td" + CellAttributes(col, row, span) + u'>';
    for (auto [picture, end] = FPictures.equal_range({span.Row1, span.Col1}); picture != end; ++picture)
        line += PictureTag(*picture->second);
    const auto comment = FCommentNumbers.find({row, col});
    const bool isTarget = comment != FCommentNumbers.end() || FLinkTargets.contains({FSheet->Index(), {row, col}});
    const QString link = (isTarget ? Attribute("name", Anchor(FSheet->Index(), ColRowToRefStr(col, row))) : QString()) +
                         Attribute("href", LinkAddress(col));
    line += link.isEmpty() ? CellContent(col, row) : "<a" + link + u'>' + CellContent(col, row) + "</a>";
    if (comment != FCommentNumbers.end()) {
        const QString number = QString::number(comment->second);
        line += "<a" + Attribute("href", u'#' + Anchor(FSheet->Index(), "Comment" + number)) + ">[" + number + "]</a>";
    }
    WriteLine(line + "</td>");
}

void TXLSExportHTML5::EndSheet() {
    WriteLine("</TABLE>");
    if (FCommentNumbers.empty())
        return;
    WriteLine("<hr>");
    const QString div = "<div" + Attribute("class", TXLSFormattedText::CSSSelector(0)) + u'>';
    int count = 0;
    for (const TXc12Comment& comment : FSheet->Xc12Sheet().Comments) {
        const QString number = QString::number(++count);
        WriteLine(div + "<a" + Attribute("name", Anchor(FSheet->Index(), "Comment" + number)) +
                  Attribute("href", u'#' + Anchor(FSheet->Index(), ColRowToRefStr(comment.Col, comment.Row))) + ">[" +
                  number + "]</a></div>");
        if (!comment.Author.isEmpty())
            WriteLine(div + "<b>" + EscapeHTML(comment.Author) + ":</b></div>");
        WriteLine(div + EscapeHTML(comment.PlainTextNoAuthor().trimmed()) + "</div>");
    }
}

void TXLSExportHTML5::EndExport() {
    WriteLine("</BODY>");
    WriteLine("</HTML>");
}

/// The sheet and the cell that a link leads to, if they are on this page.
std::optional<std::pair<int, TXLSCellRef>> TXLSExportHTML5::ExportedTarget(const TXc12Hyperlink& link,
                                                                           int sheet) const {
    const auto cell = Has(xeohHyperlinks) ? link.GetWorkbookTarget() : std::nullopt;
    if (cell && !link.TargetSheetName().isEmpty())
        sheet = FWorkbook.Manager().Worksheets.Find(link.TargetSheetName());
    if (!cell || !std::ranges::binary_search(FCurrSheets, sheet))
        return {};
    return std::pair(sheet, *cell);
}

QString TXLSExportHTML5::Anchor(int sheet, const QString& name) const {
    return FWorkbook[sheet].Name() + u'_' + name;
}

QString TXLSExportHTML5::CellAttributes(int col, int row, const TXLSCellArea& span) const {
    const TXc12DataStyleSheet& styles = FSheet->Styles();
    const auto cell = FSheet->MMUCells().FindCell(col, row);
    const int xf = cell && !SimpleExport && cell->Style() < styles.XFs.Count() ? cell->Style() : 0;
    const auto cols = Within(FCols, span.Col1, span.Col2);
    QString attributes, style;
    if (!span.IsCell()) {
        attributes = QString::asprintf(" colspan=%zu rowspan=%zu", cols.size(), Within(FRows, row, span.Row2).size());
        if (const auto last = FSheet->MMUCells().FindCell(span.Col2, span.Row2))
            style = BordersAsCSS(styles.BorderOf(last->Style()), styles.Palette);
    }
    if (!SimpleExport && col == FCols.front())
        style += QString::asprintf("height:%dpt;", Round(FSheet->Rows()[row].HeightPt() * PointsPerPixel));
    if (!SimpleExport && row == FRows.front())
        style += QString::asprintf("width:%dpt;", PointsOfColumns(*FSheet, cols));
    if (cell && cell->IsNumber() && (SimpleExport || styles.XFs[xf].Alignment.HorizAlignment == chaGeneral))
        style += "text-align:right;";
    return attributes + Attribute("class", xf != 0 ? XFSelector(xf) : QString()) + Attribute("style", style);
}

QString TXLSExportHTML5::CellContent(int col, int row) const {
    const QString html = FSheet->GetAsHTML(col, row);
    return html.isEmpty() ? QStringLiteral("&nbsp;") : html;
}

// A page must not lead its reader to scripts or local files.
QString TXLSExportHTML5::LinkAddress(int col) const {
    const TCellAreaHit* hit = FLinks.At(col);
    if (!hit)
        return {};
    const TXc12Hyperlink& link = FSheet->Xc12Sheet().Hyperlinks[hit->Index];
    if (const auto target = ExportedTarget(link, FSheet->Index()))
        return u'#' + Anchor(target->first, ColRowToRefStr(target->second.Col, target->second.Row));
    const auto hasScheme = [&](QStringView scheme) { return link.Address.startsWith(scheme, Qt::CaseInsensitive); };
    if (std::ranges::none_of(LinkSchemes, hasScheme))
        return {};
    return link.Location.isEmpty() || link.Address.contains(u'#') ? link.Address : link.Address + u'#' + link.Location;
}

QString TXLSExportHTML5::PictureTag(const TXLSDrawingObject& object) {
    const TXc12GraphicImage& picture = *FSheet->Drawing().PictureOf(object);
    QString& name = FPictureNames[picture.Index];
    if (name.isEmpty())
        name = Has(xeohWriteImages) && !FCurrFilename.isEmpty() ? SavePicture(picture) : picture.UniqueName();
    const QSize size = FSheet->Drawing().GetShapePixelSize(object);
    return R"(<span style="position:absolute;z-index:1;"><img)" + Attribute("src", name) +
           QString::asprintf(" width=%d height=%d></span>", size.width(), size.height());
}

// A name that another file has gets a number: "Image001-2.png".
QString TXLSExportHTML5::SavePicture(const TXc12GraphicImage& picture) const {
    const QDir folder = QFileInfo(FCurrFilename).dir();
    const QByteArray bytes = picture.Image();
    const QFileInfo wanted(picture.UniqueName());
    QFileInfo file(folder, wanted.fileName());
    for (int number = 2; file.exists() || file.isSymLink(); ++number) {
        if (HasContent(file, bytes))
            return file.fileName();
        file.setFile(folder, QStringLiteral("%1-%2.%3").arg(wanted.baseName()).arg(number).arg(wanted.suffix()));
    }
    SaveFile(file.filePath(), bytes);
    return file.fileName();
}
