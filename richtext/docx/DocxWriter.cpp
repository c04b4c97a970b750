#include "richtext/docx/DocxWriter.h"

#include "base/XmlTokenizer.h"
#include "base/ZipWriter.h"
#include "richtext/docx/BoxGraphics.h"
#include "richtext/docx/FontTable.h"
#include "richtext/docx/KeptParts.h"
#include "richtext/docx/PackageProperties.h"
#include "richtext/docx/SettingsPart.h"
#include "richtext/docx/Vocabulary.h"
#include "richtext/docx/WriterElements.h"
#include "richtext/model/Catalog.h"
#include "richtext/model/Drawing.h"
#include "richtext/model/Picture.h"
#include "richtext/model/TableGrid.h"

#include <QScopeGuard>
#include <deque>
#include <map>
#include <set>

using namespace Docx;

namespace {

/// `picture` is the place of the level's picture among the numbering's picture bullets, or -1.
QByteArray Level(int index, const TListLevel& level, int picture) {
    QString pattern = level.Pattern;
    for (int above = 0; above < ListLevelCount; ++above)
        pattern.replace(QChar(above), u'%' + QString::number(above + 1));
    constexpr const char* Alignments[] = {"left", "center", "right"};
    const TLabelLook& look = level.Look;
    QByteArray properties;
    if (look.Font)
        properties += Element("rFonts", {{"ascii", EscapeXml(*look.Font)}, {"hAnsi", EscapeXml(*look.Font)}});
    for (const auto& [name, on] : {std::pair("b", look.Bold), {"i", look.Italic}, {"caps", look.Caps}})
        if (on)
            properties += Value(name, *on ? 1 : 0);
    if (look.Color)
        properties += Value("color", Hex(*look.Color));
    if (look.HalfPoints)
        properties += Value("sz", *look.HalfPoints);
    return Element("lvl", {{"ilvl", index}},
                   Value("start", level.Start) + Value("numFmt", NameOf(NumberFormats, level.Format)) +
                       Value("suff", level.TabFollows ? "tab" : "space") + Value("lvlText", EscapeXml(pattern)) +
                       (picture >= 0 ? Value("lvlPicBulletId", picture) : QByteArray()) +
                       Value("lvlJc", Alignments[int(level.Alignment)]) +
                       (properties.isEmpty() ? QByteArray() : Element("rPr", {}, properties)));
}

QByteArray RelationshipsPart(const QByteArray& relationships) {
    return Declaration + "<Relationships xmlns=\"" + Schemas + "package/2006/relationships\">" + relationships +
           "</Relationships>";
}

class TDocxWriter {
public:
    QByteArray Write(const TDocumentModel& model) {
        FAuthors = &model.Authors;
        const TFootnotes footnotes(model.Body);
        FFootnotes = &footnotes.Notes;
        FEndnotes = &footnotes.Endnotes;
        FEndnoteNumbers = model.EndnoteNumbers;
        // The colour of the paper comes before the body.
        const QByteArray body =
            (model.Page.Background.isValid() ? Element("background", {{"color", Hex(model.Page.Background)}})
                                             : QByteArray()) +
            Element("body", {}, Body(model.Page, footnotes.Body));
        if (!FFootnotes->empty())
            AddRelatedPart("footnotes", "footnotes", "footnotes", [&] { return Notes(false); });
        if (!FEndnotes->empty())
            AddRelatedPart("endnotes", "endnotes", "endnotes", [&] { return Notes(true); });
        if (!FComments.empty())
            AddRelatedPart("comments", "comments", "comments", [&] { return Comments(); });
        if (!FLists.Items().empty())
            AddRelatedPart("numbering", "numbering", "numbering", [&] { return Numbering(); });
        AddRelatedPart("settings", "settings", "settings", [&] { return Settings(model, !FEndnotes->empty()); });
        AddRelatedPart("fontTable", "fontTable", "fonts",
                       [&] { return FontTable(model.Fonts, FFallbacks, FLists.Items()); });
        AddPart("document", "document.main", "document", body);
        Relate("officeDocument", "word/document.xml");
        AddCoreProperties(model.Properties);
        AddExtendedProperties(model.Properties);
        AddCustomProperties(model.CustomProperties);
        FZip.Add("_rels/.rels", RelationshipsPart(FRelationships));
        FZip.Add(
            "[Content_Types].xml",
            Declaration + "<Types xmlns=\"" + Schemas + "package/2006/content-types\">" +
                "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>" +
                FContentTypes + "</Types>");
        return FZip.Finish();
    }

private:
    /// Adds a relationship of the part that is being written, and returns its id.
    QByteArray Relate(const char* type, const QByteArray& target, bool isOutside = false) {
        return RelateAs(RelationshipTypes + '/' + type, target, isOutside);
    }

    /// The same, with the relationship's whole type.
    QByteArray RelateAs(const QByteArray& type, const QByteArray& target, bool isOutside = false) {
        const QByteArray id = "rId" + QByteArray::number(++FLastId);
        FRelationships += "<Relationship Id=\"" + id + "\" Type=\"" + EscapeXml(QString::fromUtf8(type)) +
                          "\" Target=\"" + target + (isOutside ? "\" TargetMode=\"External\"/>" : "\"/>");
        return id;
    }

    /// The title, the author and the other properties of the package, where the document has any.
    void AddCoreProperties(const TWordSummaryInformation& properties) {
        const QByteArray part = CorePropertiesPart(properties);
        if (part.isEmpty())
            return;
        FZip.Add("docProps/core.xml", part);
        FContentTypes += "<Override PartName=\"/docProps/core.xml\" "
                         "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>";
        FRelationships += "<Relationship Id=\"rId" + QByteArray::number(++FLastId) + "\" Type=\"" + Schemas +
                          "package/2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>";
    }

    /// The extent of the document as it was laid out, where it is known.
    void AddExtendedProperties(const TWordSummaryInformation& properties) {
        const QByteArray part = ExtendedPropertiesPart(properties);
        if (part.isEmpty())
            return;
        FZip.Add("docProps/app.xml", part);
        FContentTypes += "<Override PartName=\"/docProps/app.xml\" "
                         "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>";
        Relate("extended-properties", "docProps/app.xml");
    }

    /// The properties that the author named, where the document has any.
    void AddCustomProperties(const std::vector<TCustomProperty>& properties) {
        const QByteArray part = CustomPropertiesPart(properties);
        if (part.isEmpty())
            return;
        FZip.Add("docProps/custom.xml", part);
        FContentTypes += "<Override PartName=\"/docProps/custom.xml\" "
                         "ContentType=\"application/vnd.openxmlformats-officedocument.custom-properties+xml\"/>";
        Relate("custom-properties", "docProps/custom.xml");
    }

    void AddFile(const QByteArray& name, const QByteArray& contentType, const QByteArray& content) {
        FZip.Add("word/" + name, content);
        FContentTypes += "<Override PartName=\"/word/" + name + "\" ContentType=\"" + contentType + "\"/>";
    }

    void AddPart(const QByteArray& name, const char* kind, const char* root, const QByteArray& content) {
        AddFile(name + ".xml",
                "application/vnd.openxmlformats-officedocument.wordprocessingml." + QByteArray(kind) + "+xml",
                Declaration + "<w:" + root + " xmlns:w=\"" + Schemas + "wordprocessingml/2006/main\" xmlns:r=\"" +
                    RelationshipTypes + "\" xmlns:wp=\"" + Schemas +
                    "drawingml/2006/wordprocessingDrawing\" xmlns:a=\"" + Schemas +
                    "drawingml/2006/main\" xmlns:pic=\"" + Schemas + "drawingml/2006/picture\" xmlns:wps=\"" +
                    ShapeSchema + "\">" + content + "</w:" + root + '>');
        if (!FRelationships.isEmpty())
            FZip.Add("word/_rels/" + name + ".xml.rels", RelationshipsPart(std::exchange(FRelationships, {})));
    }

    QByteArray AddRelatedPart(const QByteArray& name, const char* kind, const char* root,
                              const std::function<QByteArray()>& content) {
        const QByteArray outer = std::exchange(FRelationships, {});
        AddPart(name, kind, root, content());
        FRelationships = outer;
        return Relate(kind, name + ".xml");
    }

    /// A story that is empty in a later section has that of the section before, unless it `replaces` one.
    QByteArray MarginReference(const TStory& story, bool isHeader, const char* type, bool replaces) {
        if (story.empty() && !replaces)
            return {};
        const char* kind = isHeader ? "header" : "footer";
        const QByteArray id = AddRelatedPart(kind + QByteArray::number(++FMarginParts), kind, isHeader ? "hdr" : "ftr",
                                             [&] { return Story(story); });
        return "<w:" + QByteArray(kind) + "Reference w:type=\"" + type + "\" r:id=\"" + id + "\"/>";
    }

    /// The body's text, each section closed by its own properties: in its last paragraph, and the last one's after
    /// the text.
    QByteArray Body(const TPageSetup& page, const TStory& story) {
        QByteArray xml;
        size_t section = 0;
        int lastParagraph = -1; // Where the last paragraph starts in `xml`.
        bool startsPage = true; // The section that is being written starts on a new page.
        const auto endSection = [&](bool nextStartsPage) {
            const QByteArray properties = Section(page, section, startsPage);
            // The paragraph's own properties come first in it, and hold no others.
            if (lastParagraph >= 0 && xml.mid(lastParagraph, 12) == "<w:p><w:pPr>") {
                // Into the paragraph's own properties, after those of its mark and before their tracked change.
                const qsizetype end = xml.indexOf("</w:pPr>", lastParagraph);
                const qsizetype change = xml.indexOf("<w:pPrChange", lastParagraph);
                xml.insert(change >= 0 && change < end ? change : end, properties);
            } else {
                xml += Element("p", {}, Element("pPr", {}, properties));
            }
            ++section;
            startsPage = nextStartsPage;
        };
        const TStory body = WithSectionsOnTheirPages(story);
        FindRangeEnds(body, FRangeEnds);
        WalkForWord(
            body,
            [&](const TParagraph& paragraph, bool) {
                if (paragraph.Style.StartsSection && section < page.LaterSections.size())
                    endSection(paragraph.Style.PageBreakBefore);
                xml += ChangeBlockControls(BlockControls(&paragraph));
                lastParagraph = int(xml.size());
                xml += Paragraph(paragraph);
            },
            [&](const TStoryTable& table) {
                if (IsInLineBox(table))
                    return AddInLineBox(xml, table, lastParagraph >= 0);
                // A section that starts with a table ends the one before in the paragraph above it.
                if (const TParagraph* mark = MarkParagraph(table);
                    mark && mark->Style.StartsSection && section < page.LaterSections.size())
                    endSection(mark->Style.PageBreakBefore);
                lastParagraph = -1;
                xml += ChangeBlockControls(TableControls(table));
                xml += Table(table);
            },
            [&](const TStoryTable& box) {
                if (!IsTextFrame(box))
                    return AddBox(box);
                // A section's properties go into no framed paragraph.
                lastParagraph = -1;
                xml += FramedParagraphs(box);
            });
        xml += ChangeBlockControls({});
        // Sections that no paragraph starts are kept, one after another.
        while (section < page.LaterSections.size()) {
            endSection(true);
            lastParagraph = -1;
        }
        // What no paragraph closed, which cannot happen but for a range that ends beyond the text.
        if (!FOpenFields.empty() || !FOpenRanges.empty())
            xml += Element("p", {}, CloseRanges(nullptr));
        return xml + Section(page, section, startsPage);
    }

    /// The properties of a section, counted from 0.
    QByteArray Section(const TPageSetup& setup, size_t index, bool startsPage) {
        static constexpr std::tuple<TStory TSectionSetup::*, bool, const char*> Kinds[] = {
            {&TSectionSetup::Header, true, "default"},     {&TSectionSetup::FirstHeader, true, "first"},
            {&TSectionSetup::EvenHeader, true, "even"},    {&TSectionSetup::Footer, false, "default"},
            {&TSectionSetup::FirstFooter, false, "first"}, {&TSectionSetup::EvenFooter, false, "even"}};
        const TSectionSetup& page = index == 0 ? setup : setup.LaterSections[index - 1];
        const TSectionSetup* before = index == 0 ? nullptr : index == 1 ? &setup : &setup.LaterSections[index - 2];
        const bool isContinuous = index > 0 && !startsPage;
        // Headers first, then footers, as the schema orders them.
        QByteArray xml;
        for (const auto& [story, isHeader, type] : Kinds)
            xml += MarginReference(page.*story, isHeader, type, before && !(before->*story).empty());
        // Readers take the numbering of endnotes from the sections, Word from the settings too.
        if (FEndnoteNumbers)
            xml += Element("endnotePr", {}, Element("numFmt", {{"val", NameOf(NumberFormats, *FEndnoteNumbers)}}));
        if (isContinuous)
            xml += Value("type", "continuous");
        else if (index > 0 && page.StartsOn != TStartPage::Next)
            xml += Value("type", page.StartsOn == TStartPage::Odd ? "oddPage" : "evenPage");
        xml += Element("pgSz", {{"w", page.Size.width()},
                                {"h", page.Size.height()},
                                {"orient", page.Size.width() > page.Size.height() ? "landscape" : "portrait"}});
        xml += Element("pgMar", {{"top", page.WrittenTop()},
                                 {"right", page.Margins.right()},
                                 {"bottom", page.WrittenBottom()},
                                 {"left", page.Margins.left()},
                                 {"header", page.HeaderDistance},
                                 {"footer", page.FooterDistance},
                                 {"gutter", 0}});
        QByteArray pageBorders;
        for (int side = 0; side < SideCount; ++side)
            if (const TStoryBorder& border = page.PageBorders[side]; border.Width > 0)
                pageBorders += Element(ParagraphSides[side], {{"val", NameOf(BorderStyles, border.Style)},
                                                              {"sz", border.Eighths()},
                                                              {"space", page.PageBorderSpaces[side] / TwipsPerPoint},
                                                              {"color", Hex(border.Color)}});
        if (!pageBorders.isEmpty())
            xml += Element("pgBorders",
                           {{"offsetFrom", page.PageBordersFromEdge ? "page" : "text"},
                            {"display", page.PageBorderPages == TBorderPages::First         ? "firstPage"
                                        : page.PageBorderPages == TBorderPages::AllButFirst ? "notFirstPage"
                                                                                            : "allPages"}},
                           pageBorders);
        if (page.FirstPageNumber)
            xml += Element("pgNumType",
                           {{"fmt", NameOf(NumberFormats, page.PageNumbers)}, {"start", *page.FirstPageNumber}});
        else if (page.PageNumbers != TNumberFormat::Decimal)
            xml += Element("pgNumType", {{"fmt", NameOf(NumberFormats, page.PageNumbers)}});
        const TColumns& columns = page.Columns;
        if (columns.Count > 1) {
            QByteArray widths;
            for (const auto& [width, space] : columns.Widths)
                widths += Element("col", {{"w", width}, {"space", space}});
            xml += Element("cols",
                           {{"num", columns.Count},
                            {"space", columns.Spacing},
                            {"sep", int(columns.HasSeparator)},
                            {"equalWidth", int(columns.Widths.empty())}},
                           widths);
        }
        if (page.HasTitlePage)
            xml += Element("titlePg");
        if (page.Flow != TTextFlow::Across)
            xml += Value("textDirection", NameOf(TextFlows, page.Flow));
        // The whole document keeps to the first section's grid, and so does each section of the saved file.
        if (setup.LinePitch > 0 || setup.CharGrid != TCharGrid::None) {
            const char* kind = setup.CharGrid == TCharGrid::EastAsian ? "linesAndChars"
                               : setup.CharGrid == TCharGrid::All     ? "snapToChars"
                                                                      : "lines";
            // Without a styles part, the Normal text that the grid's cells count from has the default size.
            xml += setup.CharGrid == TCharGrid::None
                       ? Element("docGrid", {{"type", kind}, {"linePitch", setup.LinePitch}})
                       : Element("docGrid", {{"type", kind},
                                             {"linePitch", setup.LinePitch},
                                             {"charSpace", CharSpaceOf(setup.CharPitch, TCharStyle().HalfPoints)}});
        }
        return Element("sectPr", {}, xml);
    }

    /// The footnotes or the endnotes that the text refers to, after the two lines that Word sets above them and above
    /// the rest of a note that goes on on the next page.
    QByteArray Notes(bool areEndnotes) {
        const char* const tag = areEndnotes ? "endnote" : "footnote";
        QByteArray xml;
        for (const auto& [id, kind] : {std::pair(-1, "separator"), {0, "continuationSeparator"}})
            xml += "<w:" + QByteArray(tag) + " w:type=\"" + QByteArray(kind) + "\" w:id=\"" + QByteArray::number(id) +
                   "\">" + Element("p", {}, Element("r", {}, Element(kind))) + "</w:" + QByteArray(tag) + ">";
        const std::map<int, QString>& marks = areEndnotes ? FEndnoteMarks : FNoteMarks;
        for (const auto& [number, note] : areEndnotes ? *FEndnotes : *FFootnotes) {
            if (!marks.contains(number))
                continue;
            // The number that the note starts with is the one that Word counts.
            FNoteMark = marks.at(number);
            FNoteMarkTag = areEndnotes ? "endnoteRef" : "footnoteRef";
            xml += Element(tag, {{"id", number}}, Story(note));
            FNoteMark.reset();
        }
        return xml;
    }

    QByteArray Numbering() {
        QByteArray pictureBullets;
        std::map<const TStoryPicture*, int> pictureIds;
        QByteArray definitions;
        QByteArray instances;
        for (int id = 1; const auto& list : FLists.Items()) {
            QByteArray levels;
            for (int level = 0; level < ListLevelCount; ++level) {
                const TListLevel& shown = list->Levels[level];
                int picture = -1;
                if (shown.Picture) {
                    const auto [found, isNew] = pictureIds.try_emplace(shown.Picture.get(), int(pictureIds.size()));
                    picture = found->second;
                    if (isNew)
                        pictureBullets += PictureBullet(*shown.Picture, picture);
                }
                levels += Level(level, shown, picture);
            }
            definitions += Element("abstractNum", {{"abstractNumId", id}}, levels);
            instances += Element("num", {{"numId", id}}, Value("abstractNumId", id));
            ++id;
        }
        return pictureBullets + definitions + instances;
    }

    /// Word reads a picture bullet as a VML shape, which it sizes to the text of the label.
    QByteArray PictureBullet(const TStoryPicture& bullet, int id) {
        constexpr double Points = 12;
        const auto picture = bullet.ForWriting(false);
        const QByteArray name = "media/bullet" + QByteArray::number(id + 1) + '.' + picture->Extension();
        AddFile(name, "image/" + QByteArray(picture->Extension()), picture->Data());
        const QSize size = bullet.PixelSize();
        const double width = size.isEmpty() ? Points : Points * size.width() / size.height();
        return "<w:numPicBullet w:numPicBulletId=\"" + QByteArray::number(id) +
               "\"><w:pict><v:shape xmlns:v=\"urn:schemas-microsoft-com:vml\" "
               "xmlns:o=\"urn:schemas-microsoft-com:office:office\" style=\"width:" +
               QByteArray::number(width, 'f', 2) + "pt;height:" + QByteArray::number(Points) +
               "pt\" o:bullet=\"t\"><v:imagedata r:id=\"" + Relate("image", name) +
               "\" o:title=\"\"/></v:shape></w:pict></w:numPicBullet>";
    }

    /// A box in a text box, which Word cannot hold, stays a table.
    QByteArray Story(const TStory& story) {
        // The ranges of moves of a story are its own: those of a text box close in it.
        const auto outerFrom = std::exchange(FMoveFrom, {});
        const auto outerTo = std::exchange(FMoveTo, {});
        FindRangeEnds(story, FRangeEnds);
        // The fields of a story are its own: those of the text around it stay open.
        const std::vector<const TStoryField*> outerFields = std::exchange(FOpenFields, {});
        // So are its content controls that hold blocks.
        const std::vector<const TTextMark*> outerOpenBlocks = std::exchange(FOpenBlocks, {});
        QByteArray xml;
        const std::function<void(const TStoryTable&)> visitBox = [&](const TStoryTable& box) {
            if (!IsTextFrame(box))
                return AddBox(box);
            xml += FramedParagraphs(box);
        };
        bool followsParagraph = false;
        WalkForWord(
            story,
            [&](const TParagraph& paragraph, bool) {
                xml += ChangeBlockControls(BlockControls(&paragraph));
                xml += Paragraph(paragraph);
                followsParagraph = true;
            },
            [&](const TStoryTable& table) {
                // A text box holds no other.
                if (IsInLineBox(table) && !FIsInBox) {
                    AddInLineBox(xml, table, followsParagraph);
                } else {
                    xml += MoveRanges({});
                    xml += ChangeBlockControls(TableControls(table));
                    xml += Table(table);
                }
                followsParagraph = false;
            },
            FIsInBox ? nullptr : visitBox);
        xml += MoveRanges({}) + ChangeBlockControls({});
        FOpenBlocks = outerOpenBlocks;
        FMoveFrom = outerFrom;
        FMoveTo = outerTo;
        FOpenFields = outerFields;
        return xml;
    }

    QByteArray ParagraphProperties(const TParaStyle& style) {
        QByteArray xml = style.KeepWithNext ? Element("keepNext") : QByteArray();
        if (style.KeepLines)
            xml += Element("keepLines");
        if (style.PageBreakBefore)
            xml += Element("pageBreakBefore");
        if (FFrame)
            xml += FrameProperties(*FFrame);
        // Word controls widows where a paragraph does not say, but not every reader does.
        xml += Value("widowControl", int(style.WidowControl));
        if (style.List)
            xml += Element("numPr", {}, Value("ilvl", style.ListLevel) + Value("numId", FLists.Number(style.List) + 1));
        QByteArray borders;
        for (size_t side = 0; side < style.Borders.size(); ++side)
            if (const TStoryBorder& border = style.Borders[side]; border.Width > 0)
                borders += Element(ParagraphSides[side], {{"val", NameOf(BorderStyles, border.Style)},
                                                          {"sz", border.Eighths()},
                                                          {"space", border.Space / TwipsPerPoint},
                                                          {"color", Hex(border.Color)}});
        if (!borders.isEmpty())
            xml += Element("pBdr", {}, borders);
        xml += Shading(style.Background);
        QByteArray tabs;
        for (const TTabStop& tab : style.Tabs)
            tabs += Element("tab", {{"val", NameOf(TabKinds, tab.Kind)},
                                    {"leader", NameOf(TabLeaders, tab.Leader)},
                                    {"pos", tab.Position}});
        if (!tabs.isEmpty())
            xml += Element("tabs", {}, tabs);
        if (style.RightToLeft)
            xml += Element("bidi");
        xml += Element("spacing", {{"before", style.SpaceBefore},
                                   {"after", style.SpaceAfter},
                                   {"line", style.LineSpacing},
                                   {"lineRule", NameOf(LineRules, style.LineRule)}});
        xml += Element("ind", {{"left", style.LeftIndent},
                               {"right", style.RightIndent},
                               {style.FirstIndent < 0 ? "hanging" : "firstLine", std::abs(style.FirstIndent)}});
        xml += Value("jc", NameOf(Alignments, style.Alignment));
        return style.HeadingLevel > 0 ? xml + Value("outlineLvl", style.HeadingLevel - 1) : xml;
    }

    /// A box to anchor in the next paragraph. The boxes in its text, which Word's text boxes cannot hold, float over
    /// it.
    void AddBox(const TStoryTable& box) {
        std::vector<TStoryTable> lifted = LiftInnerBoxes(box);
        if (lifted.empty())
            return FBoxes.push_back(&box);
        for (TStoryTable& made : lifted)
            FBoxes.push_back(&FMadeBoxes.emplace_back(std::move(made)));
    }

    /// The paragraphs of a frame as wide as its text, each with the frame in its properties.
    QByteArray FramedParagraphs(const TStoryTable& frame) {
        const TStoryTable* outer = std::exchange(FFrame, &frame);
        QByteArray xml;
        for (const TStoryBlock& block : frame.Rows[0].Cells[0].Content)
            xml += Paragraph(*block.Paragraph());
        FFrame = outer;
        return xml;
    }

    /// The frame of the paragraphs of `frame`, which leaves their width to their text.
    static QByteArray FrameProperties(const TStoryTable& frame) {
        static constexpr const char* Anchors[] = {"page", "margin", "text"};
        const TBoxPlace& place = frame.Place;
        const int height = frame.Rows[0].Height;
        QByteArray xml = "<w:framePr";
        if (height > 0)
            xml += " w:h=\"" + QByteArray::number(height) + "\" w:hRule=\"" + (place.FitsHeight ? "atLeast" : "exact") +
                   '"';
        xml += QByteArray(" w:hAnchor=\"") + Anchors[int(place.Across)] + "\" w:vAnchor=\"" + Anchors[int(place.Down)] +
               '"';
        const Qt::Alignment across = place.Alignment & Qt::AlignHorizontal_Mask;
        const Qt::Alignment down = place.Alignment & Qt::AlignVertical_Mask;
        xml += across ? QByteArray(" w:xAlign=\"") +
                            (across & Qt::AlignHCenter ? "center"
                             : across & Qt::AlignRight ? "right"
                                                       : "left") +
                            '"'
                      : " w:x=\"" + QByteArray::number(place.Offset.x()) + '"';
        xml += down ? QByteArray(" w:yAlign=\"") +
                          (down & Qt::AlignVCenter  ? "center"
                           : down & Qt::AlignBottom ? "bottom"
                                                    : "top") +
                          '"'
                    : " w:y=\"" + QByteArray::number(place.Offset.y()) + '"';
        return xml + "/>";
    }

    /// The attributes of a tracked change: a new id, its author and its time.
    QByteArray ChangeAttributes(int author, const QDateTime& time) {
        const QString name =
            author >= 0 && size_t(author) < FAuthors->size() ? FAuthors->at(author) : QStringLiteral("Unknown");
        QByteArray xml = " w:id=\"" + QByteArray::number(++FRevisionCount) + "\" w:author=\"" + EscapeXml(name) + '"';
        return time.isValid() ? xml + " w:date=\"" + time.toUTC().toString(Qt::ISODate).toLatin1() + '"' : xml;
    }

    static QByteArray Tagged(const QByteArray& name, const QByteArray& attributes, const QByteArray& content = {}) {
        const QByteArray tag = "w:" + name;
        return '<' + tag + attributes + (content.isEmpty() ? "/>" : '>' + content + "</" + tag + '>');
    }

    /// The element of a tracked change, holding `content`; `content` itself where there is none. A cell's are
    /// w:cellIns and w:cellDel (`of` "cell").
    QByteArray Revision(const TRevisionMark& revision, const QByteArray& content = {}, const QByteArray& of = {}) {
        if (revision.Kind == TRevision::None)
            return content;
        const bool isDeleted = revision.Kind == TRevision::Deleted;
        if (of == "cell")
            return Tagged(isDeleted ? "cellDel" : "cellIns", ChangeAttributes(revision.Author, revision.Time));
        const char* name = revision.Move != 0 ? (isDeleted ? "moveFrom" : "moveTo") : isDeleted ? "del" : "ins";
        return Tagged(name, ChangeAttributes(revision.Author, revision.Time), content);
    }

    /// A tracked change of a table's, a row's or a cell's properties, holding those before it.
    QByteArray PropertyChange(const QByteArray& name, const TPropertyChange& change, std::string_view propertiesName,
                              const QByteArray& properties) {
        if (!change.IsOn)
            return {};
        return Tagged(name, ChangeAttributes(change.Author, change.Time), Element(propertiesName, {}, properties));
    }

    /// A run's properties, with their tracked change of look, which holds the properties before it.
    QByteArray RunLook(const TCharStyle& style) {
        FFallbacks.try_emplace(style.Font, style.Fallback);
        QByteArray xml = RunProperties(style);
        if (const TLookChange<TCharStyle>& change = style.LookChange; change.IsOn)
            xml.insert(xml.size() - int(std::string_view("</w:rPr>").size()),
                       Tagged("rPrChange", ChangeAttributes(change.Author, change.Time),
                              change.Before ? RunProperties(*change.Before) : Element("rPr")));
        return xml;
    }

    /// Word keeps the text of a move between the marks of a range named after the move, one range at each of its two
    /// places. The marks that end the open ranges that `mark` is not in, and begin the one that it is in.
    QByteArray MoveRanges(const TRevisionMark& mark) {
        const int from = mark.Kind == TRevision::Deleted ? mark.Move : 0;
        const int to = mark.Kind == TRevision::Inserted ? mark.Move : 0;
        QByteArray xml;
        for (auto [open, wanted, kind] :
             {std::tuple(&FMoveFrom, from, "moveFromRange"), std::tuple(&FMoveTo, to, "moveToRange")}) {
            if (open->first == wanted)
                continue;
            if (open->first != 0)
                xml += Tagged(QByteArray(kind) + "End", " w:id=\"" + QByteArray::number(open->second) + '"');
            *open = {wanted, 0};
            if (wanted == 0)
                continue;
            const QByteArray attributes = ChangeAttributes(mark.Author, mark.Time);
            open->second = FRevisionCount;
            xml += Tagged(QByteArray(kind) + "Start", attributes + " w:name=\"move" + QByteArray::number(wanted) + '"');
        }
        return xml;
    }

    QByteArray Paragraph(const TParagraph& paragraph) {
        QByteArray mark = RunLook(paragraph.MarkStyle);
        if (paragraph.MarkStyle.Revision.Kind != TRevision::None)
            mark.insert(int(std::string_view("<w:rPr>").size()), Revision(paragraph.MarkStyle.Revision));
        if (const TLookChange<TParaStyle>& change = paragraph.Style.LookChange; change.IsOn)
            mark += Tagged("pPrChange", ChangeAttributes(change.Author, change.Time),
                           Element("pPr", {}, change.Before ? ParagraphProperties(*change.Before) : QByteArray()));
        QByteArray xml = Element("pPr", {}, ParagraphProperties(paragraph.Style) + mark);
        for (const TStoryTable* box : std::exchange(FBoxes, {}))
            xml += Element("r", {}, RunProperties(paragraph.MarkStyle) + AnchoredBox(*box));
        const std::optional<QString> noteMark = std::exchange(FNoteMark, std::nullopt);
        const TStoryRun* previous = nullptr;
        for (const TStoryRun& run : paragraph.Runs) {
            if (previous)
                xml += CloseRanges(previous);
            previous = &run;
            xml += MarkChanges(run.Style);
            if (!run.Style.Fields.empty() && run.Style.Fields.back()->ShowsFormState())
                continue;
            const int note = run.Style.Footnote;
            if (note > 0 && FFootnotes->contains(note) && !FNoteMarks.contains(note) && !run.Picture) {
                FNoteMarks[note] = run.Text;
                xml += MoveRanges(run.Style.Revision) +
                       Revision(run.Style.Revision,
                                Element("r", {}, RunLook(run.Style) + Element("footnoteReference", {{"id", note}})));
                continue;
            }
            if (const int endnote = run.Style.Endnote;
                endnote > 0 && FEndnotes->contains(endnote) && !FEndnoteMarks.contains(endnote) && !run.Picture) {
                FEndnoteMarks[endnote] = run.Text;
                xml += MoveRanges(run.Style.Revision) +
                       Revision(run.Style.Revision,
                                Element("r", {}, RunLook(run.Style) + Element("endnoteReference", {{"id", endnote}})));
                continue;
            }
            if (&run == &paragraph.Runs.front() && noteMark && run.Text == *noteMark && !run.Picture) {
                xml += Element("r", {}, RunLook(run.Style) + Element(FNoteMarkTag));
                continue;
            }
            QByteArray text = run.Picture ? Drawing(run) : RunText(run.Text);
            // Word keeps the text of a move's old place as text, of a deletion as deleted text.
            if (run.Style.Revision.Kind == TRevision::Deleted && run.Style.Revision.Move == 0 && !run.Picture)
                text.replace("<w:t ", "<w:delText ").replace("</w:t>", "</w:delText>");
            xml += MoveRanges(run.Style.Revision);
            const QByteArray content = Revision(run.Style.Revision, Element("r", {}, RunLook(run.Style) + text));
            if (run.Style.Field != TPageField::None)
                xml += Element("fldSimple", {{"instr", EscapeXml(TFieldEffect::Instruction(run.Style))}}, content);
            else if (run.Style.Link.startsWith(u'#'))
                xml +=
                    "<w:hyperlink w:anchor=\"" + EscapeXml(run.Style.Link.mid(1)) + "\">" + content + "</w:hyperlink>";
            else if (!run.Style.Link.isEmpty())
                xml += "<w:hyperlink r:id=\"" + Relate("hyperlink", EscapeXml(run.Style.Link), true) + "\">" + content +
                       "</w:hyperlink>";
            else
                xml += content;
        }
        if (previous)
            xml += CloseRanges(previous);
        xml += CloseControls(0) + PointsAtEnd(paragraph.MarkStyle);
        // A move goes on into the next paragraph with its mark.
        if (paragraph.MarkStyle.Revision.Move == 0)
            xml += MoveRanges({});
        return Element("p", {}, xml);
    }

    /// The id of a bookmark or a comment, which its start, its end and its reference share.
    QByteArray MarkId(const TTextMark& mark) {
        if (mark.Kind == TTextMark::TKind::Comment) {
            const auto [place, isNew] = FCommentIds.try_emplace(mark.Comment.get(), int(FComments.size()));
            if (isNew)
                FComments.push_back(mark.Comment.get());
            return QByteArray::number(place->second);
        }
        return QByteArray::number(FBookmarkIds.try_emplace(&mark, int(FBookmarkIds.size())).first->second);
    }

    QByteArray RangeStart(const TTextMark& mark) {
        if (mark.Kind == TTextMark::TKind::Comment)
            return Element("commentRangeStart", {{"id", MarkId(mark)}});
        return Element("bookmarkStart", {{"id", MarkId(mark)}, {"name", EscapeXml(mark.Name)}});
    }

    QByteArray RangeEnd(const TTextMark& mark) {
        if (mark.Kind == TTextMark::TKind::Comment)
            return Element("commentRangeEnd", {{"id", MarkId(mark)}}) +
                   Element("r", {}, Element("commentReference", {{"id", MarkId(mark)}}));
        return Element("bookmarkEnd", {{"id", MarkId(mark)}});
    }

    static QByteArray Instruction(const QString& instruction) {
        return Element("r", {}, "<w:instrText xml:space=\"preserve\"> " + EscapeXml(instruction) + " </w:instrText>");
    }

    static QByteArray FieldMark(const char* type) {
        return Element("r", {}, Element("fldChar", {{"fldCharType", type}}));
    }

    /// The content controls that hold the whole of a paragraph, the outermost first, but for those that hold the
    /// tables around it.
    std::vector<const TTextMark*> BlockControls(const TParagraph* paragraph) const {
        std::vector<const TTextMark*> controls;
        if (!paragraph)
            return controls;
        const auto take = [&](const TMarkList& marks) {
            for (const auto& mark : marks)
                if (mark->Kind == TTextMark::TKind::Control && mark->BlockLevel == FTableLevel &&
                    std::ranges::count(controls, mark.get()) == 0)
                    controls.push_back(mark.get());
        };
        take(paragraph->MarkStyle.Marks);
        for (const TStoryRun& run : paragraph->Runs)
            take(run.Style.Marks);
        return controls;
    }

    /// Those that hold a whole table: those of its first paragraph and of its last.
    std::vector<const TTextMark*> TableControls(const TStoryTable& table) const {
        const TStoryCell* last =
            table.Rows.empty() || table.Rows.back().Cells.empty() ? nullptr : &table.Rows.back().Cells.back();
        const TParagraph* end = last && !last->Content.empty() ? last->Content.back().Paragraph() : nullptr;
        std::vector<const TTextMark*> controls = BlockControls(MarkParagraph(table));
        const std::vector<const TTextMark*> atEnd = BlockControls(end);
        std::erase_if(controls, [&](const TTextMark* control) { return std::ranges::count(atEnd, control) == 0; });
        return controls;
    }

    /// Closes and opens content controls between blocks, so that `controls` are open for the next.
    QByteArray ChangeBlockControls(const std::vector<const TTextMark*>& controls) {
        const size_t kept = std::ranges::mismatch(FOpenBlocks, controls).in1 - FOpenBlocks.begin();
        QByteArray xml;
        for (; FOpenBlocks.size() > kept; FOpenBlocks.pop_back())
            xml += "</w:sdtContent></w:sdt>";
        for (size_t i = kept; i < controls.size(); ++i) {
            FOpenBlocks.push_back(controls[i]);
            xml += "<w:sdt><w:sdtPr>" + controls[i]->ControlProperties + "</w:sdtPr><w:sdtContent>";
        }
        return xml;
    }

    /// The content controls from the `kept` outermost on are closed.
    QByteArray CloseControls(size_t kept) {
        QByteArray xml;
        for (; FOpenControls.size() > kept; FOpenControls.pop_back())
            xml += "</w:sdtContent></w:sdt>";
        return xml;
    }

    /// Closes the fields and ranges that end with `run`; all that are open where it is null.
    QByteArray CloseRanges(const TStoryRun* run) {
        QByteArray xml;
        const auto endsHere = [&](const void* range) {
            const auto end = FRangeEnds.find(range);
            return !run || end == FRangeEnds.end() || end->second == run;
        };
        for (auto open = FOpenRanges.begin(); open != FOpenRanges.end();)
            if (endsHere(*open)) {
                xml += RangeEnd(**open);
                open = FOpenRanges.erase(open);
            } else {
                ++open;
            }
        // A field within another ends before it.
        while (!FOpenFields.empty() && std::ranges::any_of(FOpenFields, endsHere)) {
            xml += FieldMark("end");
            FOpenFields.pop_back();
        }
        return xml;
    }

    /// The empty ranges and fields that stand at the end of a paragraph, after its text.
    QByteArray PointsAtEnd(const TCharStyle& mark) {
        TCharStyle points;
        for (const auto& range : mark.Marks)
            if (range->IsPoint && range->Kind != TTextMark::TKind::Control)
                points.Marks.push_back(range);
        if (points.Marks.empty())
            return {};
        const std::vector<const TStoryField*> open = std::exchange(FOpenFields, {});
        const QByteArray xml = MarkChanges(points);
        FOpenFields = open;
        return xml;
    }

    /// What starts and ends before a run of `style`: content controls, the fields whose result it is, and the ranges
    /// of bookmarks and comments. A range is written once: where its text comes again, it is not opened again.
    QByteArray MarkChanges(const TCharStyle& style) {
        QByteArray xml;
        std::vector<const TTextMark*> controls;
        for (const auto& mark : style.Marks)
            if (mark->Kind == TTextMark::TKind::Control && mark->BlockLevel < 0)
                controls.push_back(mark.get());
        const size_t keptControls = std::ranges::mismatch(FOpenControls, controls).in1 - FOpenControls.begin();
        xml += CloseControls(keptControls);
        size_t keptFields = 0;
        while (keptFields < FOpenFields.size() && keptFields < style.Fields.size() &&
               FOpenFields[keptFields] == style.Fields[keptFields].get())
            ++keptFields;
        for (; FOpenFields.size() > keptFields; FOpenFields.pop_back())
            xml += FieldMark("end");
        for (size_t i = keptFields; i < style.Fields.size(); ++i) {
            const TStoryField& field = *style.Fields[i];
            FOpenFields.push_back(&field);
            // A box of a form that shows its state has no result: Word draws it from its data.
            xml += (field.FormData.isEmpty() ? FieldMark("begin")
                                             : Element("r", {},
                                                       "<w:fldChar w:fldCharType=\"begin\">" +
                                                           Element("ffData", {}, field.FormData) + "</w:fldChar>")) +
                   Instruction(field.Instruction) + (field.ShowsFormState() ? QByteArray() : FieldMark("separate"));
        }
        for (const auto& mark : style.Marks) {
            if (mark->Kind == TTextMark::TKind::Control || FWrittenMarks.contains(mark.get()))
                continue;
            FWrittenMarks.insert(mark.get());
            if (mark->Kind == TTextMark::TKind::EmptyField) {
                xml += FieldMark("begin") + Instruction(mark->Name) + FieldMark("end");
                continue;
            }
            xml += RangeStart(*mark);
            if (mark->IsPoint)
                xml += RangeEnd(*mark);
            else
                FOpenRanges.push_back(mark.get());
        }
        for (size_t i = keptControls; i < controls.size(); ++i) {
            FOpenControls.push_back(controls[i]);
            xml += "<w:sdt><w:sdtPr>" + controls[i]->ControlProperties + "</w:sdtPr><w:sdtContent>";
        }
        return xml;
    }

    /// The comments that the text refers to, in the order of their ids.
    QByteArray Comments() {
        QByteArray xml;
        for (size_t id = 0; id < FComments.size(); ++id) {
            const TStoryComment& comment = *FComments[id];
            QByteArray attributes = " w:id=\"" + QByteArray::number(id) + "\" w:author=\"" + EscapeXml(comment.Author) +
                                    "\" w:initials=\"" + EscapeXml(comment.Initials) + '"';
            if (comment.Time.isValid())
                attributes += " w:date=\"" + comment.Time.toUTC().toString(Qt::ISODate).toLatin1() + '"';
            // A comment holds a paragraph at least.
            const QByteArray content = comment.Content.empty() ? Element("p") : Story(comment.Content);
            xml += "<w:comment" + attributes + '>' + content + "</w:comment>";
        }
        return xml;
    }

    /// An embedded object as it was, each of its parts added once, with relationships of the part being written.
    QByteArray EmbeddedObject(const TEmbeddedObject& object) {
        QByteArray xml = object.Xml;
        for (size_t i = 0; i < object.Links.size(); ++i) {
            const TEmbeddedObject::TLink& link = object.Links[i];
            const QByteArray id = link.OutsideTarget.isEmpty()
                                      ? RelateAs(link.Type, FKeptParts.AddObjectPart(link.Parts))
                                      : RelateAs(link.Type, EscapeXml(link.OutsideTarget), true);
            xml.replace(TEmbeddedObject::Placeholder(i), id);
        }
        return xml;
    }

    QByteArray Drawing(const TStoryRun& run) {
        if (const TEmbeddedObject* object = run.Picture->Object())
            return EmbeddedObject(*object);
        const QByteArray number = QByteArray::number(++FLastId);
        if (const TChartParts* chart = run.Picture->ChartParts())
            return "<w:drawing><wp:inline><wp:extent " + Extent(run.PictureSize) + "<wp:docPr id=\"" + number +
                   "\" name=\"Chart " + number + "\"/><a:graphic><a:graphicData uri=\"" + Schemas +
                   "drawingml/2006/chart\"><c:chart xmlns:c=\"" + Schemas + "drawingml/2006/chart\" r:id=\"" +
                   Relate("chart", FKeptParts.AddChartParts(*chart)) +
                   "\"/></a:graphicData></a:graphic></wp:inline></w:drawing>";
        return "<w:drawing><wp:inline><wp:extent " + Extent(run.PictureSize) + "<wp:docPr id=\"" + number +
               "\" name=\"Picture " + number + "\"/>" + PictureGraphic(run, number) + "</wp:inline></w:drawing>";
    }

    QByteArray PictureGraphic(const TStoryRun& run, const QByteArray& number) {
        const auto picture = run.Picture->ForWriting(true);
        const QByteArray name = "media/image" + number + '.' + picture->Extension();
        AddFile(name, (picture->IsMetafile() ? "image/x-" : "image/") + QByteArray(picture->Extension()),
                picture->Data());
        return "<a:graphic><a:graphicData uri=\"" + Schemas +
               "drawingml/2006/picture\"><pic:pic><pic:nvPicPr><pic:cNvPr id=\"" + number + "\" name=\"Picture " +
               number + "\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"" + Relate("image", name) +
               "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" "
               "y=\"0\"/><a:ext " +
               Extent(run.PictureSize) +
               "</a:xfrm><a:prstGeom prst=\"rect\"/></pic:spPr></pic:pic></a:graphicData></a:graphic>";
    }

    /// The shape of a text box of `size` twips, with its text.
    QByteArray TextBoxGraphic(const TStoryTable& box, QSize size) {
        const TStoryCell& cell = box.Rows[0].Cells[0];
        const bool isInBox = std::exchange(FIsInBox, true);
        const QByteArray content = Story(cell.Content);
        FIsInBox = isInBox;
        const TBoxInsets insets = InsetsOf(box);
        const auto inset = [](int twips) { return QByteArray::number(qint64(std::max(twips, 0)) * EmuPerTwip); };
        const TBoxLook look = BoxLookOf(box);
        const QByteArray outline = look.Outline.Width > 0
                                       ? "<a:ln w=\"" + QByteArray::number(qint64(look.Outline.Width) * EmuPerTwip) +
                                             "\"><a:solidFill><a:srgbClr val=\"" +
                                             (look.Outline.Color.isValid() ? Hex(look.Outline.Color) : "000000") +
                                             "\"/></a:solidFill></a:ln>"
                                       : "<a:ln><a:noFill/></a:ln>";
        const QByteArray fill = look.Fill.isValid()
                                    ? "<a:solidFill><a:srgbClr val=\"" + Hex(look.Fill) + "\"/></a:solidFill>"
                                    : "<a:noFill/>";
        const QByteArray flow = cell.Flow == TTextFlow::Downward
                                    ? (cell.TurnsEveryLetter ? " vert=\"vert\"" : " vert=\"eaVert\"")
                                : cell.Flow == TTextFlow::Upward ? " vert=\"vert270\""
                                                                 : "";
        return "<a:graphic><a:graphicData uri=\"" + ShapeSchema +
               "\"><wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext " +
               Extent(size) + "</a:xfrm>" + Geometry(look, box.Backdrop.get()) + fill + outline +
               "</wps:spPr><wps:txbx><w:txbxContent>" + content + "</w:txbxContent></wps:txbx><wps:bodyPr" + flow +
               " wrap=\"square\" lIns=\"" + inset(insets.Left) + "\" tIns=\"" + inset(insets.Top) + "\" rIns=\"" +
               inset(insets.Right) + "\" bIns=\"" + inset(insets.Bottom) +
               "\" anchor=\"t\"><a:noAutofit/></wps:bodyPr></wps:wsp></a:graphicData></a:graphic>";
    }

    /// A box in the line of the text, as an inline shape: a run for the end of the paragraph before it.
    QByteArray InLineBox(const TStoryTable& box) {
        const QSize size(box.Rows[0].Cells[0].Width, box.Rows[0].Height);
        const QByteArray number = QByteArray::number(++FLastId);
        return "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent " + Extent(size) +
               "<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:docPr id=\"" + number + "\" name=\"Box " +
               number + "\"/><wp:cNvGraphicFramePr/>" + TextBoxGraphic(box, size) + "</wp:inline></w:drawing></w:r>";
    }

    /// Adds a box in the line to the paragraph that `xml` ends with, or to one of its own.
    void AddInLineBox(QByteArray& xml, const TStoryTable& box, bool followsParagraph) {
        static constexpr std::string_view End = "</w:p>";
        const QByteArray run = InLineBox(box);
        if (followsParagraph && xml.endsWith(End.data()))
            xml.insert(xml.size() - qsizetype(End.size()), run);
        else
            xml += "<w:p>" + run + "</w:p>";
    }

    /// A floating box at its place: a picture of its own, a straight line, or a shape that holds its text.
    QByteArray AnchoredBox(const TStoryTable& box) {
        const TStoryRow& row = box.Rows[0];
        const TStoryCell& cell = row.Cells[0];
        const bool isLine = IsStraightLine(box);
        const bool isAcross = isLine && cell.Borders[TopSide].Width > 0;
        QSize size(isLine && !isAcross ? 0 : cell.Width, isAcross ? 0 : row.Height);
        const QByteArray number = QByteArray::number(++FLastId);
        const TParagraph* only = cell.Content.size() == 1 ? cell.Content[0].Paragraph() : nullptr;
        QByteArray graphic;
        QByteArray name = "Box ";
        // An embedded object keeps its own place.
        if (box.CellPadding == 0 && only && only->Runs.size() == 1 && only->Runs[0].Picture)
            if (const TEmbeddedObject* object = only->Runs[0].Picture->Object())
                return EmbeddedObject(*object);
        const TDrawnShape* art = box.CellPadding == 0 && only && only->Runs.size() == 1 && only->Runs[0].Picture
                                     ? TextArtOf(only->Runs[0].Picture->Drawing())
                                     : nullptr;
        if (art && art->Warp == TTextWarp::Plain && !size.isEmpty())
            return TextArt(box, *art, only->Runs[0].Picture->Drawing()->Size, size);
        if (art && art->Warp != TTextWarp::Plain && !size.isEmpty()) {
            graphic = WarpedTextArt(*art, size);
            name = "WordArt ";
        } else if (box.CellPadding == 0 && only && only->Runs.size() == 1 && only->Runs[0].Picture) {
            TStoryRun picture = only->Runs[0];
            // A box that grows with what it holds is as large as its picture.
            if (size.height() <= 0)
                size = picture.PictureSize;
            picture.PictureSize = size;
            graphic = PictureGraphic(picture, number);
            // The name by which Word knows a picture watermark, and offers to change or remove it.
            if (box.Float == TFloat::Under && IsWatermarkSize(size))
                name = "WordPictureWatermark";
        } else if (isLine) {
            const TStoryBorder& line = cell.Borders[isAcross ? TopSide : LeftSide];
            graphic = "<a:graphic><a:graphicData uri=\"" + ShapeSchema +
                      "\"><wps:wsp><wps:cNvCnPr/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext " + Extent(size) +
                      "</a:xfrm><a:prstGeom prst=\"line\"><a:avLst/></a:prstGeom><a:ln w=\"" +
                      QByteArray::number(qint64(line.Width) * EmuPerTwip) + "\"><a:solidFill><a:srgbClr val=\"" +
                      (line.Color.isValid() ? Hex(line.Color) : "000000") +
                      "\"/></a:solidFill></a:ln></wps:spPr><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic>";
        } else {
            graphic = TextBoxGraphic(box, size);
        }
        const TBoxPlace& place = box.Place;
        static constexpr const char* Across[] = {"page", "margin", "column"};
        static constexpr const char* Down[] = {"page", "margin", "paragraph"};
        const Qt::Alignment across = place.Alignment & Qt::AlignHorizontal_Mask;
        const Qt::Alignment down = place.Alignment & Qt::AlignVertical_Mask;
        // A box that keeps to the right of the text with no place of its own stands at the right margin.
        const bool isAtRight = !across && box.Float == TFloat::Right && place.Offset.x() == 0;
        const QByteArray acrossPlace =
            across || isAtRight
                ? "<wp:align>" +
                      QByteArray(across & Qt::AlignHCenter              ? "center"
                                 : across & Qt::AlignRight || isAtRight ? "right"
                                                                        : "left") +
                      "</wp:align>"
                : "<wp:posOffset>" + QByteArray::number(qint64(place.Offset.x()) * EmuPerTwip) + "</wp:posOffset>";
        const QByteArray downPlace =
            down ? "<wp:align>" +
                       QByteArray(down & Qt::AlignVCenter  ? "center"
                                  : down & Qt::AlignBottom ? "bottom"
                                                           : "top") +
                       "</wp:align>"
                 : "<wp:posOffset>" + QByteArray::number(qint64(place.Offset.y()) * EmuPerTwip) + "</wp:posOffset>";
        const bool wraps = box.Float == TFloat::Left || box.Float == TFloat::Right;
        return "<w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" "
               "relativeHeight=\"" +
               QByteArray::number(std::max(place.ZOrder, 0)) + "\" behindDoc=\"" +
               (box.Float == TFloat::Under ? "1" : "0") +
               "\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/>"
               "<wp:positionH relativeFrom=\"" +
               Across[int(place.Across)] + "\">" + acrossPlace + "</wp:positionH><wp:positionV relativeFrom=\"" +
               Down[int(place.Down)] + "\">" + downPlace + "</wp:positionV><wp:extent " + Extent(size) +
               "<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>" +
               (!wraps                ? "<wp:wrapNone/>"
                : place.IsBetweenText ? "<wp:wrapTopAndBottom/>"
                                      : "<wp:wrapSquare wrapText=\"bothSides\"/>") +
               "<wp:docPr id=\"" + number + "\" name=\"" + name + number + "\"/><wp:cNvGraphicFramePr/>" + graphic +
               "</wp:anchor></w:drawing>";
    }

    /// Where a table stands that the text flows beside; nothing for one in the flow.
    static QByteArray TablePlace(const TStoryTable& table) {
        if ((table.Float != TFloat::Left && table.Float != TFloat::Right) || IsFloatingBox(table))
            return {};
        static constexpr const char* Anchors[] = {"page", "margin", "text"};
        const TBoxPlace& place = table.Place;
        const Qt::Alignment across = place.Alignment & Qt::AlignHorizontal_Mask;
        const Qt::Alignment down = place.Alignment & Qt::AlignVertical_Mask;
        // A table that keeps to the right of the text with no place of its own stands at the right.
        const bool isAtRight =
            across & Qt::AlignRight || (!across && table.Float == TFloat::Right && place.Offset.x() == 0);
        const QByteArray acrossPlace = across & Qt::AlignHCenter ? " w:tblpXSpec=\"center\""
                                       : isAtRight               ? " w:tblpXSpec=\"right\""
                                                   : " w:tblpX=\"" + QByteArray::number(place.Offset.x()) + '"';
        const QByteArray downPlace = down & Qt::AlignVCenter ? " w:tblpYSpec=\"center\""
                                     : down & Qt::AlignBottom
                                         ? " w:tblpYSpec=\"bottom\""
                                         : " w:tblpY=\"" + QByteArray::number(place.Offset.y()) + '"';
        const QMargins& fromText = place.FromText;
        return "<w:tblpPr w:leftFromText=\"" + QByteArray::number(fromText.left()) + "\" w:rightFromText=\"" +
               QByteArray::number(fromText.right()) + "\" w:topFromText=\"" + QByteArray::number(fromText.top()) +
               "\" w:bottomFromText=\"" + QByteArray::number(fromText.bottom()) + "\" w:horzAnchor=\"" +
               Anchors[int(place.Across)] + "\" w:vertAnchor=\"" + Anchors[int(place.Down)] + '"' + acrossPlace +
               downPlace + "/>";
    }

    /// Of `table`, whose grid is `grid`; of the table before a change of them where `table` is that.
    QByteArray TableProperties(const TStoryTable& table, const TTableGrid& grid) {
        return TablePlace(table) + (table.RightToLeft ? Element("bidiVisual") : QByteArray()) +
               Width("tblW", grid.Width(0, grid.ColumnCount())) + Value("jc", NameOf(Alignments, table.Alignment)) +
               // Word keeps half the room between two cells.
               (table.CellSpacing > 0 ? Width("tblCellSpacing", table.CellSpacing / 2) : QByteArray()) +
               Width("tblInd", grid.Edges.front() + table.CellPadding) + Element("tblLayout", {{"type", "fixed"}}) +
               Element("tblCellMar", {}, Width("left", table.CellPadding) + Width("right", table.CellPadding));
    }

    QByteArray Table(const TStoryTable& table) {
        ++FTableLevel;
        const auto leave = qScopeGuard([this] { --FTableLevel; });
        const TTableGrid grid(table);
        const QByteArray properties = TableProperties(table, grid);
        QByteArray was = properties;
        if (table.LookChange.TableBefore) {
            // A change of its properties leaves where it stands.
            TStoryTable before = *table.LookChange.TableBefore;
            std::tie(before.Float, before.Place, before.RightInset) =
                std::tuple(table.Float, table.Place, table.RightInset);
            was = TableProperties(before, grid);
        }
        QByteArray xml =
            Element("tblPr", {}, properties + PropertyChange("tblPrChange", table.LookChange, "tblPr", was));
        QByteArray columns;
        for (int column = 0; column < grid.ColumnCount(); ++column)
            columns += Element("gridCol", {{"w", grid.Width(column)}});
        xml += Element("tblGrid", {}, columns);
        for (size_t r = 0; r < table.Rows.size(); ++r) {
            const TStoryRow& row = table.Rows[r];
            const int before = grid.Places[r].front().Column;
            const QByteArray properties = RowProperties(row, before);
            const QByteArray was =
                row.LookChange.RowBefore ? RowProperties(*row.LookChange.RowBefore, before) : properties;
            QByteArray cells = Element("trPr", {},
                                       properties + Revision(row.Revision) +
                                           PropertyChange("trPrChange", row.LookChange, "trPr", was));
            for (size_t c = 0; c < row.Cells.size(); ++c)
                cells += Cell(row.Cells[c], grid.Places[r][c]);
            xml += Element("tr", {}, cells);
        }
        return Element("tbl", {}, xml);
    }

    /// `before` is the number of the grid's columns before the row's first cell.
    static QByteArray RowProperties(const TStoryRow& row, int before) {
        return (before > 0 ? Value("gridBefore", before) : QByteArray()) +
               (row.KeepsTogether ? Element("cantSplit") : QByteArray()) +
               (row.Height <= 0     ? QByteArray()
                : row.IsExactHeight ? Element("trHeight", {{"val", row.Height}, {"hRule", "exact"}})
                                    : Value("trHeight", row.Height)) +
               (row.RepeatsAsHeader ? Element("tblHeader") : QByteArray());
    }

    QByteArray Cell(const TStoryCell& cell, const TTableGrid::TPlace& place) {
        const QByteArray properties = CellProperties(cell, place);
        QByteArray changes = Revision(cell.Revision, {}, "cell");
        if (cell.Merge != TMergeChange::None && cell.MergeChange.IsOn)
            changes += Tagged("cellMerge",
                              ChangeAttributes(cell.MergeChange.Author, cell.MergeChange.Time) +
                                  (cell.Merge == TMergeChange::Split ? " w:vMerge=\"rest\"" : " w:vMerge=\"cont\""));
        const QByteArray was =
            cell.LookChange.CellBefore ? CellProperties(*cell.LookChange.CellBefore, place) : properties;
        changes += PropertyChange("tcPrChange", cell.LookChange, "tcPr", was);
        return Element("tc", {}, Element("tcPr", {}, properties + changes) + Story(cell.Content));
    }

    QByteArray CellProperties(const TStoryCell& cell, const TTableGrid::TPlace& place) {
        QByteArray properties = Width("tcW", cell.Width);
        if (place.ColumnSpan > 1)
            properties += Value("gridSpan", place.ColumnSpan);
        if (place.RowSpan != 1)
            properties += Value("vMerge", place.RowSpan > 1 ? "restart" : "continue");
        QByteArray borders;
        for (int side = 0; side < SideCount; ++side)
            borders += Border(side, cell.Borders[side]);
        properties += Element("tcBorders", {}, borders) + Shading(cell.Background);
        const std::pair<const char*, int> paddings[] = {
            {"top", cell.PaddingAbove},
            {"left", cell.Padding},
            {"bottom", cell.PaddingBelow},
            {"right", cell.PaddingRight >= 0 ? cell.PaddingRight : cell.Padding}};
        QByteArray margins;
        for (const auto& [side, padding] : paddings)
            if (padding >= 0)
                margins += Width(side, padding);
        if (!margins.isEmpty())
            properties += Element("tcMar", {}, margins);
        if (cell.Flow != TTextFlow::Across)
            properties += Value("textDirection", NameOf(TextFlows, cell.Flow));
        return properties + Value("vAlign", NameOf(CellAlignments, cell.Alignment));
    }

    TZipWriter FZip;
    QByteArray FContentTypes;
    TKeptParts FKeptParts{FZip, FContentTypes};
    QByteArray FRelationships;
    TCatalog<std::shared_ptr<const TStoryList>> FLists;
    std::map<QString, TFontFallback> FFallbacks; ///< The first that a font is met with.
    const std::map<int, TStory>* FFootnotes = nullptr;
    std::map<int, QString> FNoteMarks; ///< The text of each footnote's reference, where it is written.
    std::optional<QString> FNoteMark;  ///< Of the note that is being written, until its first paragraph.
    std::string_view FNoteMarkTag =
        "footnoteRef"; ///< That which stands for the number of the note that is being written.
    const std::map<int, TStory>* FEndnotes = nullptr;
    std::optional<TNumberFormat> FEndnoteNumbers;
    std::map<int, QString> FEndnoteMarks; ///< The text of each endnote's reference, where it is written.
    int FLastId = 0;
    int FMarginParts = 0;
    std::vector<const TStoryTable*> FBoxes; ///< Anchored in the next paragraph.
    bool FIsInBox = false;
    const TStoryTable* FFrame = nullptr;            ///< Of the paragraphs that are being written.
    std::deque<TStoryTable> FMadeBoxes;             ///< Those that stand for boxes that Word has no form for.
    const std::vector<QString>* FAuthors = nullptr; ///< Of the tracked changes.
    int FRevisionCount = 0;
    // The ranges of moves that are open, with the id of their first mark.
    std::pair<int, int> FMoveFrom;
    std::pair<int, int> FMoveTo;
    // The fields and ranges that are open, and the paragraph where each one ends.
    std::vector<const TStoryField*> FOpenFields;
    std::vector<const TTextMark*> FOpenRanges;
    std::vector<const TTextMark*> FOpenControls; ///< Within the paragraph, the outermost first.
    std::vector<const TTextMark*> FOpenBlocks;   ///< Those that hold whole blocks of the story being written.
    int FTableLevel = 0;                         ///< The number of tables around what is being written.
    std::set<const TTextMark*> FWrittenMarks;
    TRangeEnds FRangeEnds;
    std::map<const TTextMark*, int> FBookmarkIds;
    std::map<const TStoryComment*, int> FCommentIds;
    std::vector<const TStoryComment*> FComments; ///< By their ids.
};

} // namespace

QByteArray WriteDocx(const TDocumentModel& model) {
    return TDocxWriter().Write(model);
}
