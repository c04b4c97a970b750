#include "richtext/document/RichDocument.h"

#include "base/FontFamilies.h"
#include "richtext/chart/ChartPainter.h"
#include "richtext/document/CharGrid.h"
#include "richtext/document/Columns.h"
#include "richtext/document/ListLabels.h"
#include "richtext/document/PagedLayout.h"
#include "richtext/document/PlainTextInserter.h"
#include "richtext/document/StoryExtractor.h"
#include "richtext/document/StoryInserter.h"
#include "richtext/document/TabLeaders.h"
#include "richtext/document/TextFormats.h"
#include "richtext/document/TurnedText.h"
#include "richtext/html/HtmlImport.h"
#include "richtext/model/Drawing.h"
#include "richtext/model/Picture.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

namespace {

constexpr double MissingPictureExtent = 16;

/// Qt joins no letters of text that has a spacing of its own, even one of 100 %; neither do word processors, unless
/// a document asks for it. A PDF could not say which letters a joined glyph stands for.
constexpr double NoLigatures = 100;

/// With this page size nothing is laid out, so the work starts once, when all is set.
constexpr QSizeF NoLayout = {0, 0};
/// A box with a sign of bars in its middle, as sheets show a chart.
void DrawChartPlaceholder(QPainter& painter, const QRectF& box) {
    constexpr double SignUnits = 16;
    constexpr double LargestSign = 144;
    const QColor ink(0xC4C9D0);
    painter.setPen(QPen(ink, 0));
    painter.setBrush(QColor(0xF8F9FB));
    painter.drawRect(box);
    const double unit = std::min({box.width(), box.height(), LargestSign}) / SignUnits;
    const QPolygonF bars(
        {{-4, 4}, {-4, 0}, {-2, 0}, {-2, 4}, {-1, 4}, {-1, -4}, {1, -4}, {1, 4}, {2, 4}, {2, -2}, {4, -2}, {4, 4}});
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPolygon(QTransform::fromScale(unit, unit).map(bars).translated(box.center()));
}

/// A change that only the layout makes. It leaves the document as modified as it was, and gives the user no step to
/// undo where there is none of the user's own yet.
class TLayoutEdit {
public:
    explicit TLayoutEdit(QTextDocument& document)
        : FDocument(document), FWasModified(document.isModified()),
          // Qt counts no steps to redo after an undo, but has them.
          FStopsUndo(document.isUndoRedoEnabled() && !document.isUndoAvailable() && !document.isRedoAvailable()) {
        if (FStopsUndo)
            document.setUndoRedoEnabled(false);
    }
    ~TLayoutEdit() {
        if (FStopsUndo)
            FDocument.setUndoRedoEnabled(true);
        // Marking it modified would keep it so however far the user's edits are undone.
        if (!FWasModified)
            FDocument.setModified(false);
    }
    TLayoutEdit(const TLayoutEdit&) = delete;
    TLayoutEdit& operator=(const TLayoutEdit&) = delete;

private:
    QTextDocument& FDocument;
    bool FWasModified;
    bool FStopsUndo;
};

} // namespace

QPaintDevice* TRichDocument::LayoutDevice() {
    static QImage device = [] {
        constexpr double InchesPerMeter = 39.3701;
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(TRichDocument::LayoutDpi * InchesPerMeter));
        image.setDotsPerMeterY(image.dotsPerMeterX());
        return image;
    }();
    return &device;
}

TRichDocument::TRichDocument() {
    constexpr double BasePoints = 10;
    setPageSize(NoLayout);
    setUndoRedoEnabled(false);
    setUseDesignMetrics(true);
    QTextOption option = defaultTextOption();
    option.setTabStopDistance(ToPixels(DefaultTabWidth));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setDefaultTextOption(option);
    SetBaseFont(QStringLiteral("Arial"), BasePoints);
}

void TRichDocument::SetBaseFont(const QString& name, double points) {
    QFont font(FontFamilies(name));
    font.setPointSizeF(points);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setLetterSpacing(QFont::PercentageSpacing, NoLigatures);
    setDefaultFont(font);
}

QTextCursor TRichDocument::AppendingCursor() {
    QTextCursor cursor(this);
    cursor.movePosition(QTextCursor::End);
    if (!isEmpty())
        cursor.insertBlock({}, {});
    return cursor;
}

void TRichDocument::AppendText(QString text) {
    QTextCursor cursor = AppendingCursor();
    InsertPlainText(cursor, std::move(text), {});
}

void TRichDocument::AppendHtml(const QString& html) {
    QTextCursor cursor = AppendingCursor();
    InsertHtml(cursor, html);
    RenewLayout();
}

void TRichDocument::AppendModel(TDocumentModel model) {
    if (isEmpty()) {
        FPage = std::move(model.Page);
        FPage.Repair();
        TurnPaper(FPage, false);
        for (TSectionSetup& section : FPage.LaterSections)
            TurnPaper(section, false);
        QTextOption option = defaultTextOption();
        option.setTabStopDistance(ToPixels(FPage.TabWidth));
        setDefaultTextOption(option);
        FProperties = std::move(model.Properties);
        FAuthors = std::move(model.Authors);
        FCustomProperties = std::move(model.CustomProperties);
        FEndnoteNumbers = model.EndnoteNumbers;
        FFonts = std::move(model.Fonts);
        FHasOwnPaper = true;
        KeepToCharGrid(model.Body, FPage);
        FHasPageKindStarts = std::ranges::any_of(
            FPage.LaterSections, [](const TSectionSetup& section) { return section.StartsOn != TStartPage::Next; });
        // A section on paper of another size, or whose lines run another way, starts a page of its own.
        size_t section = 0;
        for (TStoryBlock& block : model.Body)
            if (TParagraph* paragraph = MarkParagraph(block);
                paragraph && paragraph->Style.StartsSection && section < FPage.LaterSections.size()) {
                const TSectionSetup& before = SectionSetup(section);
                const TSectionSetup& next = SectionSetup(++section);
                paragraph->Style.PageBreakBefore |= next.Size != before.Size || next.Flow != before.Flow;
            }
        // The rows of columns are as high as the body between the header and the footer, which may reach past
        // their margins.
        std::vector<double> bodyHeights;
        std::vector<double> titlePageHeights;
        for (size_t i = 0; i <= FPage.LaterSections.size(); ++i) {
            const TSectionSetup& setup = SectionSetup(i);
            for (const bool isFirstPage : {false, true}) {
                const QMarginsF margins = PageMargins(i == 0 ? nullptr : &setup, isFirstPage);
                (isFirstPage ? titlePageHeights : bodyHeights)
                    .push_back(setup.Size.height() - (margins.top() + margins.bottom()) * TwipsPerPixel);
            }
        }
        SetInColumns(model.Body, FPage, bodyHeights, titlePageHeights);
    }
    FHasFootnotes |= std::ranges::any_of(model.Body, [](const TStoryBlock& block) {
        const TParagraph* paragraph = block.Paragraph();
        return paragraph && paragraph->Style.Footnote > 0;
    });
    FHasKeepRules |= std::ranges::any_of(model.Body, [](const TStoryBlock& block) {
        const TParagraph* paragraph = block.Paragraph();
        return paragraph &&
               (paragraph->Style.KeepWithNext || paragraph->Style.KeepLines || paragraph->Style.WidowControl);
    });
    FHasKeepRules |= std::ranges::any_of(model.Body, [](const TStoryBlock& block) {
        const TStoryTable* table = block.Table();
        // A row of a set height that holds its lines goes on whole, too.
        return table && std::ranges::any_of(table->Rows, [](const TStoryRow& row) {
                   return row.KeepsTogether || row.Height > 0 ||
                          std::ranges::any_of(row.Cells, [](const TStoryCell& cell) {
                              return std::ranges::any_of(cell.Content, [](const TStoryBlock& inner) {
                                  return inner.Paragraph() && inner.Paragraph()->Style.KeepWithNext;
                              });
                          });
               });
    });
    QTextCursor cursor = AppendingCursor();
    ClipTextBoxes(model.Body, FPage.LinePitch);
    ClipExactRows(model.Body, FPage.LinePitch);
    TFlowRules rules = {FPage.LinePitch, FPage.AddsParagraphSpaces, FPage.DropsSpaceAfterBreak};
    rules.SpreadsBrokenLines = FPage.SpreadsBrokenLines;
    rules.UnderlinesTrailingSpaces = FPage.UnderlinesTrailingSpaces;
    for (size_t i = 0; i <= FPage.LaterSections.size(); ++i)
        rules.LineWidths.push_back(SectionSetup(i).TextWidth());
    InsertStory(cursor, model.Body, rules);
    RenewLayout();
}

void TRichDocument::AddPicture(const QString& source, const QByteArray& data) {
    FNamedPictures[source] = std::make_shared<TStoryPicture>(data);
}

TDocumentModel TRichDocument::Model() const {
    TPageSetup page = FPage;
    TurnPaper(page, true);
    for (TSectionSetup& section : page.LaterSections)
        TurnPaper(section, true);
    return {std::move(page),
            ExtractStory(*this, 0, characterCount()),
            FProperties,
            FAuthors,
            FCustomProperties,
            FEndnoteNumbers,
            FFonts};
}

bool TRichDocument::CountExtent(const TDocumentProgress& progress) {
    const TPagination pages(*this);
    if (!pages.Complete(progress))
        return false;
    TWordSummaryInformation& counts = FProperties;
    counts.PageCount = pages.PageCount();
    counts.WordCount = counts.CharCount = counts.CharCount2 = counts.LineCount = counts.ParagraphCount = 0;
    // As word processors count: a word runs from space to space, and each ideograph is a word of its own. Pictures
    // are no characters.
    const auto isIdeograph = [](char32_t c) {
        return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
               (c >= 0xF900 && c <= 0xFAFF);
    };
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        if (!block.isVisible())
            continue;
        counts.LineCount += block.layout()->lineCount();
        bool isInWord = false;
        bool hasText = false;
        QString text = block.text();
        // Deleted text that is shown struck through is not counted.
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().intProperty(TextProperty::Revision) == int(TRevision::Deleted))
                text.replace(it.fragment().position() - block.position(), it.fragment().length(),
                             QString(it.fragment().length(), QChar::ObjectReplacementCharacter));
        for (const char32_t c : text.toUcs4()) {
            if (c == QChar::ObjectReplacementCharacter)
                continue;
            ++counts.CharCount2;
            if (QChar::isSpace(c)) {
                isInWord = false;
                continue;
            }
            hasText = true;
            ++counts.CharCount;
            if (isIdeograph(c))
                ++counts.WordCount, isInWord = false;
            else if (!std::exchange(isInWord, true))
                ++counts.WordCount;
        }
        counts.ParagraphCount += hasText;
    }
    return true;
}

QString TRichDocument::PlainText() const {
    return StoryText(ExtractStory(*this, 0, characterCount()));
}

QVariant TRichDocument::loadResource(int, const QUrl&) {
    return {};
}

std::shared_ptr<const TStoryPicture> TRichDocument::PictureOf(const QTextImageFormat& format) const {
    if (format.hasProperty(TextProperty::Picture))
        return format.property(TextProperty::Picture).value<std::shared_ptr<const TStoryPicture>>();
    const QString source = format.name();
    if (source.startsWith(u"data:") && !FNamedPictures.contains(source))
        FNamedPictures[source] =
            std::make_shared<TStoryPicture>(QByteArray::fromBase64(source.section(u',', 1).toLatin1()));
    if (const auto supplied = FNamedPictures.value(source))
        return supplied;
    const QByteArray data = resource(ImageResource, QUrl(source)).toByteArray();
    return data.isEmpty() ? nullptr : FNamedPictures[source] = std::make_shared<TStoryPicture>(data);
}

QSizeF TRichDocument::PictureSize(const QTextImageFormat& format) const {
    QSizeF size(format.width(), format.height());
    if (!size.isEmpty())
        return size;
    const auto picture = PictureOf(format);
    QSizeF own = picture ? picture->PixelSize() : QSize();
    if (own.isEmpty())
        return size.expandedTo({MissingPictureExtent, MissingPictureExtent});
    return own * (size.width() > 0 ? size.width() / own.width() : size.height() > 0 ? size.height() / own.height() : 1);
}

QSizeF TRichDocument::intrinsicSize(QTextDocument*, int position, const QTextFormat& format) {
    if (format.hasProperty(TextProperty::LineRoom))
        return {0, std::max(format.doubleProperty(TextProperty::LineRoom), 0.0)};
    // A raised picture stands that much higher on its line; a lowered one reaches below the baseline, which the object
    // of room after it makes room for.
    const QSizeF size = FittedPictureSize(position, format);
    const double raise = format.intProperty(TextProperty::Raise) / TwipsPerLayoutUnit;
    return {size.width(), std::max(size.height() + raise, 0.0)};
}

QSizeF TRichDocument::FittedPictureSize(int position, const QTextFormat& format) const {
    // A picture must fit on a page, with room for the descent of its line; from its paragraph's left edge, which a
    // negative indent moves into the margin.
    constexpr double HeightShare = 0.97;
    const QSizeF size = PictureSize(format.toImageFormat()) * LayoutUnitsPerPixel;
    const double height = PaperSize().height() - FBodyMargins.top() - FBodyMargins.bottom();
    const QTextBlockFormat paragraph = findBlock(position).blockFormat();
    const double reach = std::clamp(paragraph.doubleProperty(TextProperty::IndentRoom) - paragraph.leftMargin(), 0.0,
                                    paragraph.doubleProperty(TextProperty::IndentRoom)) /
                         DeviceUnitsPerPixel * LayoutUnitsPerPixel;
    const QSizeF room(PaperSize().width() - FBodyMargins.left() + reach, height * HeightShare);
    return size.boundedTo(room) == size ? size : size.scaled(room, Qt::KeepAspectRatio);
}

void TRichDocument::drawObject(QPainter* painter, const QRectF& placed, QTextDocument*, int position,
                               const QTextFormat& format) {
    if (format.hasProperty(TextProperty::LineRoom))
        return;
    QRectF rect = placed;
    // Qt sets the object on the baseline; a raised or lowered picture is drawn that far above or below it.
    if (const int raise = format.intProperty(TextProperty::Raise)) {
        const QSizeF size = FittedPictureSize(position, format);
        rect = {placed.left(), placed.bottom() - raise / TwipsPerLayoutUnit - size.height(), placed.width(),
                size.height()};
    }
    if (format.hasProperty(TextProperty::LabelSign)) {
        const QVariantList sign = format.property(TextProperty::LabelSign).toList();
        const QFont font = format.toCharFormat().font();
        const double em = font.pointSizeF() * TwipsPerPoint / TwipsPerLayoutUnit;
        const QPainterPath path = QTransform::fromTranslate(rect.left(), placed.bottom())
                                      .scale(em, em)
                                      .map(SignOutline(font, sign.value(0).toString(), sign.value(1).toDouble()).first);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(path, format.foreground().style() == Qt::NoBrush ? QBrush(Qt::black) : format.foreground());
        painter->restore();
        return;
    }
    if (format.hasProperty(TextProperty::TurnedText)) {
        if (const auto turned = format.property(TextProperty::TurnedText).value<std::shared_ptr<const TTurnedText>>())
            turned->Paint(*painter, rect);
        return;
    }
    constexpr double DrawingPixelsPerUnit = 1.5;
    const auto picture = PictureOf(format.toImageFormat());
    if (picture && picture->Drawing()) {
        // Shapes are drawn as lines and areas, sharp at any scale; of a top part, the rest is cut off. Outlines reach
        // beyond the box by half their width.
        painter->save();
        if (picture->ShownPart() < 1)
            painter->setClipRect(rect.adjusted(-rect.width(), -rect.height(), rect.width(), 0), Qt::IntersectClip);
        QRectF whole = rect;
        whole.setHeight(rect.height() / std::max(picture->ShownPart(), 1e-3));
        picture->Drawing()->Paint(*painter, whole);
        painter->restore();
        return;
    }
    if (picture && picture->DrawnChart()) {
        // Lines, areas and text, sharp at any scale.
        PaintChart(*picture->DrawnChart(), *painter, rect);
        return;
    }
    QImage image = picture ? picture->Image((rect.size() * DrawingPixelsPerUnit).toSize()) : QImage();
    painter->save();
    if (picture && picture->IsChart()) {
        DrawChartPlaceholder(*painter, rect);
    } else if (image.isNull()) {
        painter->setPen(QPen(Qt::lightGray, 0));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect);
    } else {
        // The painter's own smoothing looks at four pixels only, which frays a picture that is much reduced.
        const QSize shown = painter->deviceTransform().mapRect(rect).size().toSize();
        if (painter->paintEngine()->type() == QPaintEngine::Raster && !shown.isEmpty() &&
            shown.width() < image.width() && shown.height() < image.height())
            image = image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(rect, image);
    }
    painter->restore();
}

void TRichDocument::SetIndentRoom(double room) {
    // A box floating at the right keeps its left edge, where the text beside it ends.
    WidenBody(room, TextProperty::IndentRoom, QTextFormat::BlockLeftMargin, QTextFormat::FrameLeftMargin,
              QTextFrameFormat::FloatRight);
}

void TRichDocument::SetEndRoom(double room) {
    // A box floating at the left keeps its right edge, where the text beside it starts.
    WidenBody(room, TextProperty::EndRoom, QTextFormat::BlockRightMargin, QTextFormat::FrameRightMargin,
              QTextFrameFormat::FloatLeft);
}

void TRichDocument::WidenBody(double room, int property, int blockMargin, int frameMargin,
                              QTextFrameFormat::Position keeps) {
    // Gives the format `room` more at one side than it has of its own.
    const auto widen = [&](QTextFormat& format, int margin, double unitsPerPixel) {
        const double had = format.doubleProperty(property);
        if (had == room * unitsPerPixel)
            return false;
        format.setProperty(margin, format.doubleProperty(margin) + room * unitsPerPixel - had);
        if (room > 0)
            format.setProperty(property, room * unitsPerPixel);
        else
            format.clearProperty(property);
        return true;
    };
    const TLayoutEdit edit(*this);
    QTextCursor cursor(this);
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        if (QTextCursor(block).currentFrame() != rootFrame())
            continue;
        QTextFormat format = block.blockFormat();
        if (widen(format, blockMargin, DeviceUnitsPerPixel)) {
            cursor.setPosition(block.position());
            cursor.setBlockFormat(format.toBlockFormat());
        }
    }
    for (QTextFrame* frame : rootFrame()->childFrames())
        if (QTextFormat format = frame->frameFormat();
            format.toFrameFormat().position() != keeps && widen(format, frameMargin, 1))
            frame->setFrameFormat(format.toFrameFormat());
}

void TRichDocument::PrepareLayout(QMarginsF margins) {
    setPageSize(NoLayout);
    documentLayout()->setPaintDevice(LayoutDevice());
    documentLayout()->registerHandler(QTextFormat::ImageObject, this);
    // Qt holds a block's margin within its frame (not the indent of its first line), where Word lets an indent reach
    // out into the page's margin: the text is laid out wider by the farthest such indent, and every block and table
    // of it keeps that room at its left.
    double room = 0;
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat own = block.blockFormat();
        const double left = own.leftMargin() - own.doubleProperty(TextProperty::IndentRoom);
        if (left < 0 && QTextCursor(block).currentFrame() == rootFrame())
            room = std::max(room, -left / DeviceUnitsPerPixel);
    }
    room = std::min(room, margins.left());
    // Text appended since the last layout may lack the room.
    if (room > 0 || FIndentRoom > 0)
        SetIndentRoom(FIndentRoom = room);
    // So at the right, where a negative right indent, or a tab stop past the right indent, takes the text.
    double endRoom = 0;
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat own = block.blockFormat();
        const double right = own.rightMargin() - own.doubleProperty(TextProperty::EndRoom) -
                             own.doubleProperty(TextProperty::SectionInset);
        if (right < 0 && QTextCursor(block).currentFrame() == rootFrame())
            endRoom = std::max(endRoom, -right / DeviceUnitsPerPixel);
    }
    endRoom = std::min(endRoom, margins.right());
    if (endRoom > 0 || FEndRoom > 0)
        SetEndRoom(FEndRoom = endRoom);
    QTextFrameFormat format = rootFrame()->frameFormat();
    format.setLeftMargin(margins.left() - room);
    format.setTopMargin(margins.top());
    format.setRightMargin(margins.right() - endRoom);
    format.setBottomMargin(margins.bottom());
    rootFrame()->setFrameFormat(format);
    FBodyMargins = margins * LayoutUnitsPerPixel;
    FIsPrepared = true;
}

void TRichDocument::LayOut(std::optional<double> flowWidth) {
    const bool prepares = !FIsPrepared;
    if (prepares) {
        PrepareLayout(PageMargins());
        MeasureSections();
    }
    FFlowWidth = flowWidth;
    const QSizeF size =
        flowWidth && !FIsPaginated ? QSizeF(*flowWidth + FBodyMargins.left() + FBodyMargins.right(), -1) : PaperSize();
    // One endless page shows the footnotes where they stand, after the text; so do the pages of a text that the user
    // has changed, which the breaks for the notes would otherwise reach.
    const bool flows = size != PaperSize() || IsEdited();
    const bool pagesText = FHasFootnotes || HasSectionPapers() || FHasKeepRules || FHasPageKindStarts;
    bool placesNotes = pagesText && !flows && FNotesLayout != std::pair(revision(), size);
    const bool showsNotes = FHasFootnotes && flows != FAreNotesInFlow;
    if ((FHasNoteBreaks && (placesNotes || flows)) || showsNotes) {
        // Nothing is laid out while the breaks are taken back.
        setPageSize(NoLayout);
        const TLayoutEdit edit(*this);
        RemoveNoteBreaks();
        if (showsNotes)
            ShowFootnotesInFlow(flows);
    }
    // The room of a narrower section is the layout's only, like the breaks; the user's edits would mix with it.
    const bool insets = HasSectionPapers() && size == PaperSize();
    if ((insets || FHasSectionInsets) && !IsEdited() && (prepares || insets != FHasSectionInsets)) {
        setPageSize(NoLayout);
        const TLayoutEdit edit(*this);
        SetSectionInsets(insets);
        placesNotes = pagesText && !flows;
    }
    // The empty line that keeps the first paragraph's space; where the pages are walked, the walk puts it in.
    if (!flows && !IsEdited() && !placesNotes) {
        const TLayoutEdit edit(*this);
        // The layout tells of no new size after a small change.
        if (KeepFirstSpace() && size == pageSize())
            emit documentLayout()->documentSizeChanged(documentLayout()->documentSize());
    }
    if (size != pageSize()) {
        setPageSize(size);
        PlaceFloats();
    }
    if (!flows) {
        const TLayoutEdit edit(*this);
        KeepTableHeights();
        DropSpaceAboveMovedTables();
    }
    if (placesNotes) {
        const TLayoutEdit edit(*this);
        PlaceFootnotes();
        // The layout tells of no new size after small changes, which the breaks are.
        emit documentLayout()->documentSizeChanged(documentLayout()->documentSize());
    }
}

bool TRichDocument::IsEdited() const {
    return isUndoAvailable() || isRedoAvailable();
}

std::unique_ptr<TRichDocument> TRichDocument::UneditedCopy() const {
    auto copy = std::make_unique<TRichDocument>();
    copy->setDefaultFont(defaultFont());
    copy->FNamedPictures = FNamedPictures;
    copy->AppendModel(Model());
    copy->FHasOwnPaper = FHasOwnPaper;
    return copy;
}

void TRichDocument::PrepareEdit() {
    if (!FHasNoteBreaks || IsEdited())
        return;
    const TLayoutEdit edit(*this);
    RemoveNoteBreaks();
    FNotesLayout.reset();
}

void TRichDocument::PlaceFloats() {
    const QTextFrame* last = nullptr;
    const std::function<void(const QTextFrame&)> find = [&](const QTextFrame& frame) {
        for (const QTextFrame* child : frame.childFrames()) {
            if (child->frameFormat().position() != QTextFrameFormat::InFlow)
                last = child;
            find(*child);
        }
    };
    find(*rootFrame());
    if (!last)
        return;
    // Qt lays a floating frame out before it places it, as though it stood at the top of the first page, and keeps
    // its text clear of that page's top margin. Laid out again where it stands, it keeps to its anchor. All the text
    // is laid out again, since Qt would not move what follows a part that it lays out anew.
    documentLayout()->blockBoundingRect(findBlock(last->lastPosition() + 1));
    markContentsDirty(0, characterCount());
    const TLayoutEdit edit(*this);
    // A frame whose margin changed is laid out anew, as before at the top of the first page, and again where it
    // stands.
    if (DropPlacedFloats(pageSize().height() > 0)) {
        // A box set before another paragraph is made anew.
        find(*rootFrame());
        documentLayout()->blockBoundingRect(findBlock(last->lastPosition() + 1));
        markContentsDirty(0, characterCount());
    }
}

bool TRichDocument::LayOutUpTo(int position, const TDocumentProgress& progress) const {
    constexpr int CharactersAtOnce = 100'000;
    for (int done = CharactersAtOnce; done < position; done += CharactersAtOnce) {
        documentLayout()->blockBoundingRect(findBlock(done));
        if (progress && !progress(int(int64_t(done) * 100 / position)))
            return false;
    }
    return true;
}

void TRichDocument::RenewLayout() {
    if (std::exchange(FIsPrepared, false))
        LayOut(FFlowWidth);
}
