#include "richtext/document/RichDocument.h"

#include "base/FontFamilies.h"
#include "richtext/document/Columns.h"
#include "richtext/document/PlainTextInserter.h"
#include "richtext/document/StoryExtractor.h"
#include "richtext/document/StoryInserter.h"
#include "richtext/document/TabLeaders.h"
#include "richtext/document/TextFormats.h"
#include "richtext/html/HtmlImport.h"
#include "richtext/model/Picture.h"

#include <QPaintEngine>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

namespace {

constexpr double UnitsPerPixel = TwipsPerPixel / TRichDocument::TwipsPerLayoutUnit;
static_assert(DeviceUnitsPerPixel == TRichDocument::LayoutDpi / 96.0);
constexpr double MissingPictureExtent = 16;

/// Qt joins no letters of text that has a spacing of its own, even one of 100 %; neither do word processors, unless
/// a document asks for it. A PDF could not say which letters a joined glyph stands for.
constexpr double NoLigatures = 100;

/// The room of the line above the footnotes of a page, in layout units.
constexpr double NoteSeparatorHeight = 24;
/// The longest line above the footnotes.
constexpr double NoteSeparatorWidth = 2 * TRichDocument::LayoutDpi;
/// Pages that the footnotes can take beyond the text.
constexpr int MaxNotePages = 100;
constexpr double Tolerance = 0.01;
constexpr double NoteOverlap = 2;
/// How far beyond the text that footnotes are placed for the layout goes on, in characters.
constexpr int NoteWindow = 20'000;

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

void FillPageFields(TStory& story, int page, int pageCount) {
    for (TStoryBlock& block : story) {
        if (TParagraph* paragraph = block.Paragraph()) {
            TPageField previous = TPageField::None;
            for (TStoryRun& run : paragraph->Runs) {
                const TPageField field = run.Style.Field;
                if (field != TPageField::None)
                    run.Text = field == previous ? QString()
                                                 : QString::number(field == TPageField::Number ? page + 1 : pageCount);
                previous = field;
            }
            continue;
        }
        for (TStoryRow& row : std::get<TStoryTable>(block).Rows)
            for (TStoryCell& cell : row.Cells)
                FillPageFields(cell.Content, page, pageCount);
    }
}

/// Whether a block starts a page: one in the flow of the text by its own format, the first of a table by the table's.
bool StartsPage(const QTextDocument& document, const QTextBlock& block) {
    const QTextFrame* frame = QTextCursor(block).currentFrame();
    while (frame && frame->parentFrame() && frame->parentFrame() != document.rootFrame())
        frame = frame->parentFrame();
    if (frame != document.rootFrame() && (!frame || block.position() != frame->firstPosition()))
        return false;
    const QTextFormat format = frame == document.rootFrame() ? QTextFormat(block.blockFormat()) : frame->frameFormat();
    return format.intProperty(QTextFormat::PageBreakPolicy) & QTextFormat::PageBreak_AlwaysBefore;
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
        FProperties = std::move(model.Properties);
        FHasOwnPaper = true;
        // A section on paper of another size starts a page of its own.
        size_t section = 0;
        for (TStoryBlock& block : model.Body)
            if (TParagraph* paragraph = MarkParagraph(block);
                paragraph && paragraph->Style.StartsSection && section < FPage.LaterSections.size()) {
                const QSize before = SectionSetup(section).Size;
                paragraph->Style.PageBreakBefore |= SectionSetup(++section).Size != before;
            }
        SetInColumns(model.Body, FPage);
    }
    FHasFootnotes |= std::ranges::any_of(model.Body, [](const TStoryBlock& block) {
        const TParagraph* paragraph = block.Paragraph();
        return paragraph && paragraph->Style.Footnote > 0;
    });
    QTextCursor cursor = AppendingCursor();
    ClipTextBoxes(model.Body, FPage.LinePitch);
    InsertStory(cursor, model.Body, {FPage.LinePitch, FPage.AddsParagraphSpaces});
    RenewLayout();
}

void TRichDocument::AddPicture(const QString& source, const QByteArray& data) {
    FNamedPictures[source] = std::make_shared<TStoryPicture>(data);
}

TDocumentModel TRichDocument::Model() const {
    return {FPage, ExtractStory(*this, 0, characterCount()), FProperties};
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
        for (const char32_t c : block.text().toUcs4()) {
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

QSizeF TRichDocument::intrinsicSize(QTextDocument*, int, const QTextFormat& format) {
    // A picture must fit on a page, with room for the descent of its line.
    constexpr double HeightShare = 0.97;
    const QSizeF size = PictureSize(format.toImageFormat()) * UnitsPerPixel;
    const double height = PaperSize().height() - FBodyMargins.top() - FBodyMargins.bottom();
    const QSizeF room(PaperSize().width() - FBodyMargins.left(), height * HeightShare);
    return size.boundedTo(room) == size ? size : size.scaled(room, Qt::KeepAspectRatio);
}

void TRichDocument::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format) {
    constexpr double DrawingPixelsPerUnit = 1.5;
    const auto picture = PictureOf(format.toImageFormat());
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

void TRichDocument::PrepareLayout(QMarginsF margins) {
    setPageSize(NoLayout);
    documentLayout()->setPaintDevice(LayoutDevice());
    documentLayout()->registerHandler(QTextFormat::ImageObject, this);
    QTextFrameFormat format = rootFrame()->frameFormat();
    format.setLeftMargin(margins.left());
    format.setTopMargin(margins.top());
    format.setRightMargin(margins.right());
    format.setBottomMargin(margins.bottom());
    rootFrame()->setFrameFormat(format);
    FBodyMargins = margins * UnitsPerPixel;
    FIsPrepared = true;
}

namespace {

/// The height of a header or a footer with the space after its last paragraph, which Qt leaves out of its size. Word
/// keeps that space between a header and the body, and under a footer.
double MarginHeight(const TRichDocument& text) {
    return text.size().height() + std::max(text.lastBlock().blockFormat().bottomMargin(), 0.0) * UnitsPerPixel;
}

} // namespace

QMarginsF TRichDocument::PageMargins(const TSectionSetup* section, bool isFirstPage) const {
    // A header or footer that is higher than its margin pushes the body away: on every page, the taller of the usual
    // and the even one; on a section's first page, also its own where it has a title page, which may be taller still.
    const TSectionSetup& setup = section ? *section : FPage;
    const auto margin = [&](int own, int distance, const TStory& usual, const TStory& first, const TStory& even) {
        double needed = 0;
        for (const TStory* story :
             {&usual, FPage.HasEvenPages ? &even : &usual, isFirstPage && setup.HasTitlePage ? &first : &usual})
            if (!story->empty())
                needed = std::max(needed,
                                  ToPixels(distance) + MarginHeight(*MarginText(*story, 0, 1, &setup)) / UnitsPerPixel);
        return std::max(ToPixels(own), std::min(needed, ToPixels(setup.Size.height()) / 4));
    };
    return {ToPixels(setup.Margins.left()),
            margin(setup.Margins.top(), setup.HeaderDistance, setup.Header, setup.FirstHeader, setup.EvenHeader),
            ToPixels(setup.Margins.right()),
            margin(setup.Margins.bottom(), setup.FooterDistance, setup.Footer, setup.FirstFooter, setup.EvenFooter)};
}

const TSectionSetup& TRichDocument::SectionSetup(size_t section) const {
    return section == 0 || section > FPage.LaterSections.size() ? FPage : FPage.LaterSections[section - 1];
}

void TRichDocument::MeasureSections() {
    FSectionPapers.clear();
    std::vector<TSectionPaper> papers = {
        {QSizeF(FPage.Size) / TwipsPerLayoutUnit, FBodyMargins, PageMargins(nullptr, true) * UnitsPerPixel}};
    bool differ = papers.front().FirstBody != FBodyMargins;
    for (const TSectionSetup& section : FPage.LaterSections) {
        papers.push_back({QSizeF(section.Size) / TwipsPerLayoutUnit, PageMargins(&section) * UnitsPerPixel,
                          PageMargins(&section, true) * UnitsPerPixel});
        differ |= papers.back().Paper != papers.front().Paper || papers.back().Body != papers.front().Body ||
                  papers.back().FirstBody != papers.front().Body;
    }
    if (!differ)
        return;
    QSizeF text;
    for (const TSectionPaper& paper : papers)
        text = text.expandedTo(paper.Paper.shrunkBy(paper.Body)).expandedTo(paper.Paper.shrunkBy(paper.FirstBody));
    FLayoutPage = text.grownBy(FBodyMargins);
    FSectionPapers = std::move(papers);
}

QSizeF TRichDocument::PaperSize() const {
    return FSectionPapers.empty() ? QSizeF(FPage.Size) / TwipsPerLayoutUnit : FLayoutPage;
}

size_t TRichDocument::SectionOfPage(int page) const {
    if (FSectionPapers.empty())
        return 0;
    FindPagedParts();
    size_t section = 0;
    for (size_t s = 0; s < FSectionPages.size(); ++s) {
        const auto [start, startsPage] = FSectionPages[s];
        if (start + !startsPage > page)
            break;
        section = s + 1;
    }
    return std::min(section, FSectionPapers.size() - 1);
}

bool TRichDocument::IsSectionFirstPage(int page) const {
    // As the headers go: a section that starts within a page has no first page of its own.
    FindPagedParts();
    bool isFirst = page == 0;
    for (const auto& [start, startsPage] : FSectionPages) {
        if (start + !startsPage > page)
            break;
        isFirst = startsPage && start == page;
    }
    return isFirst;
}

const QMarginsF& TRichDocument::BodyOf(int page) const {
    if (FSectionPapers.empty())
        return FBodyMargins;
    const TSectionPaper& section = FSectionPapers[SectionOfPage(page)];
    return IsSectionFirstPage(page) ? section.FirstBody : section.Body;
}

QSizeF TRichDocument::PaperOf(int page) const {
    if (FSectionPapers.empty())
        return PaperSize();
    QSizeF paper = FSectionPapers[SectionOfPage(page)].Paper;
    // Until the text is kept within the lower pages, as while the user edits it, they grow to hold the text of the
    // layout's page.
    if (!ArePagesPlaced())
        paper.rheight() +=
            std::max(PaperSize().shrunkBy(FBodyMargins).height() - paper.shrunkBy(BodyOf(page)).height(), 0.0);
    return paper;
}

QSizeF TRichDocument::LargestPaper() const {
    QSizeF largest = FSectionPapers.empty() ? PaperSize() : QSizeF();
    for (const TSectionPaper& section : FSectionPapers)
        largest = largest.expandedTo(section.Paper);
    return largest;
}

bool TRichDocument::ArePagesPlaced() const {
    return FNotesLayout == std::pair(revision(), pageSize());
}

QPointF TRichDocument::BodyShift(int page) const {
    if (FSectionPapers.empty())
        return {};
    const QMarginsF& body = BodyOf(page);
    return {body.left() - FBodyMargins.left(), body.top() - FBodyMargins.top()};
}

double TRichDocument::SectionFoot(size_t section, bool isFirstPage) const {
    if (FSectionPapers.empty())
        return PaperSize().height() - FBodyMargins.bottom();
    const TSectionPaper& paper = FSectionPapers[std::min(section, FSectionPapers.size() - 1)];
    const QMarginsF& body = isFirstPage ? paper.FirstBody : paper.Body;
    return FBodyMargins.top() + paper.Paper.height() - body.top() - body.bottom();
}

void TRichDocument::SetSectionInsets(bool on) {
    FHasSectionInsets = on;
    const double widest = PaperSize().width() - FBodyMargins.left() - FBodyMargins.right();
    const auto insetOf = [&](size_t section) {
        if (!on || FSectionPapers.empty())
            return 0.0;
        const TSectionPaper& paper = FSectionPapers[std::min(section, FSectionPapers.size() - 1)];
        return std::max(widest - paper.Paper.shrunkBy(paper.Body).width(), 0.0);
    };
    // Gives the format the room of `inset` at its right, instead of the room that it had.
    const auto inset = [](QTextFormat& format, double inset, double unitsPerMargin) {
        const double had = format.doubleProperty(TextProperty::SectionInset);
        if (had == inset)
            return false;
        format.setProperty(QTextFormat::BlockRightMargin,
                           format.doubleProperty(QTextFormat::BlockRightMargin) + (inset - had) / unitsPerMargin);
        if (inset > 0)
            format.setProperty(TextProperty::SectionInset, inset);
        else
            format.clearProperty(TextProperty::SectionInset);
        return true;
    };
    QTextCursor cursor(this);
    cursor.beginEditBlock();
    const auto done = qScopeGuard([&] { cursor.endEditBlock(); });
    size_t section = 0;
    const QTextFrame* lastTable = nullptr;
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().boolProperty(TextProperty::StartsSection) && section < FPage.LaterSections.size())
            ++section;
        QTextFrame* frame = QTextCursor(block).currentFrame();
        if (frame == rootFrame()) {
            QTextFormat format = block.blockFormat();
            if (inset(format, insetOf(section), 1)) {
                cursor.setPosition(block.position());
                cursor.setBlockFormat(format.toBlockFormat());
            }
            continue;
        }
        while (frame->parentFrame() && frame->parentFrame() != rootFrame())
            frame = frame->parentFrame();
        if (std::exchange(lastTable, frame) == frame || frame->frameFormat().position() != QTextFrameFormat::InFlow)
            continue;
        QTextFormat format = frame->frameFormat();
        if (inset(format, insetOf(section), UnitsPerPixel))
            frame->setFrameFormat(format.toFrameFormat());
    }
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
    const bool pagesText = FHasFootnotes || HasSectionPapers();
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
    // Not where the pages are walked for footnotes or for sections on paper of their own: placing the notes after this
    // empty line loses pages, not yet traced.
    if (!flows && !IsEdited() && !pagesText) {
        const TLayoutEdit edit(*this);
        // The layout tells of no new size after a small change.
        if (KeepFirstSpace() && size == pageSize())
            emit documentLayout()->documentSizeChanged(documentLayout()->documentSize());
    }
    if (size != pageSize()) {
        setPageSize(size);
        PlaceFloats();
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

void TRichDocument::ShowFootnotesInFlow(bool show) {
    FAreNotesInFlow = show;
    if (show) {
        FNoteParts.clear();
        FNotePages = 0;
        FNotesLayout.reset();
    }
    std::optional<int> first;
    int end = 0;
    for (QTextBlock block = begin(); block.isValid(); block = block.next())
        if (block.blockFormat().hasProperty(TextProperty::Footnote)) {
            block.setVisible(show);
            first = first.value_or(block.position());
            end = block.position() + block.length();
        }
    if (first)
        markContentsDirty(*first, end - *first);
}

void TRichDocument::RemoveNoteBreaks() {
    if (!std::exchange(FHasNoteBreaks, false))
        return;
    QTextCursor cursor(this);
    cursor.beginEditBlock();
    const auto done = qScopeGuard([&] { cursor.endEditBlock(); });
    for (QTextFrame* frame : rootFrame()->childFrames())
        if (QTextFrameFormat format = frame->frameFormat(); format.boolProperty(TextProperty::NoteBreak)) {
            format.clearProperty(TextProperty::NoteBreak);
            format.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
            frame->setFrameFormat(format);
        }
    for (QTextBlock block = lastBlock(); block.isValid();) {
        const QTextBlock previous = block.previous();
        QTextBlockFormat format = block.blockFormat();
        if (format.boolProperty(TextProperty::NoteBreak)) {
            cursor.setPosition(block.position());
            if (format.hasProperty(TextProperty::KeptFormat)) {
                format = format.property(TextProperty::KeptFormat).value<QTextFormat>().toBlockFormat();
                cursor.setBlockFormat(format);
            }
            if (format.boolProperty(TextProperty::NoteBreak) && format.boolProperty(TextProperty::JoinsPrevious))
                cursor.deletePreviousChar();
        }
        block = previous;
    }
}

void TRichDocument::BreakForNotes(const QTextBlock& block, int line, bool isInCell) {
    FHasNoteBreaks = true;
    // A changed format keeps the one that it replaces, which is given back afterwards.
    const auto changed = [](const QTextBlockFormat& format) {
        QTextBlockFormat result = format;
        if (!format.hasProperty(TextProperty::KeptFormat))
            result.setProperty(TextProperty::KeptFormat, QVariant::fromValue(QTextFormat(format)));
        result.setProperty(TextProperty::NoteBreak, true);
        return result;
    };
    QTextCursor cursor(this);
    // One change, which the layout takes in at once.
    cursor.beginEditBlock();
    const auto done = qScopeGuard([&] { cursor.endEditBlock(); });
    const QTextBlockFormat format = block.blockFormat();
    // The cells of a row go on on the next page together: a cell that goes on whole there leaves an empty line, so
    // that the row itself is not moved.
    if (line == 0 && !isInCell) {
        // No space is left above text that a page break moves on.
        if (const QTextBlock previous = block.previous();
            previous.isValid() && QTextCursor(previous).currentFrame() == rootFrame()) {
            QTextBlockFormat above = changed(previous.blockFormat());
            above.setBottomMargin(0);
            cursor.setPosition(previous.position());
            cursor.setBlockFormat(above);
        }
        QTextBlockFormat moved = changed(format);
        moved.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        moved.setTopMargin(0);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(moved);
        return;
    }
    QTextBlockFormat rest = format;
    for (const int property : {int(TextProperty::KeptFormat), int(TextProperty::StartsSection),
                               int(TextProperty::Overlay), int(TextProperty::List)})
        rest.clearProperty(property);
    rest.setProperty(TextProperty::JoinsPrevious, true);
    rest.setProperty(TextProperty::NoteBreak, true);
    rest.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    rest.setTopMargin(0);
    if (line > 0)
        rest.setTextIndent(0);
    QTextBlockFormat first = changed(format);
    first.setBottomMargin(0);
    const QTextCharFormat mark = block.charFormat();
    cursor.setPosition(block.position() + block.layout()->lineAt(line).textStart());
    cursor.insertBlock(rest, mark);
    cursor.setPosition(block.position());
    cursor.setBlockFormat(first);
}

bool TRichDocument::MoveRowOn(QTextTable& table, int row, int page) {
    // The room of a cell's padding and borders above its text.
    constexpr double RowLeeway = 24;
    const double paper = PaperSize().height();
    // A row that starts its page already, or that starts on an earlier one, stays.
    const auto startsHere = [&](double top) {
        return int(top / paper) == page && top > page * paper + FBodyMargins.top() + RowLeeway;
    };
    if (row == 0) {
        QTextTableFormat format = table.format();
        if (format.boolProperty(TextProperty::IsColumnSet) ||
            !startsHere(documentLayout()->frameBoundingRect(&table).top() + RowLeeway))
            return false;
        format.setProperty(TextProperty::NoteBreak, true);
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        table.setFormat(format);
        FHasNoteBreaks = true;
        return true;
    }
    // Qt moves a row on to the next page where a cell of the row above ends with a page break. A break before
    // each of the row's own cells would move it twice, since Qt moves a row whose cells all start a page.
    for (int column = 0; column < table.columns(); ++column) {
        const QTextTableCell above = table.cellAt(row - 1, column);
        if (above.row() != row - 1 || above.rowSpan() != 1)
            continue;
        const QTextBlock first = table.cellAt(row, column).firstCursorPosition().block();
        if (table.cellAt(row, column).row() != row || !startsHere(documentLayout()->blockBoundingRect(first).top()))
            return false;
        const QTextBlock last = above.lastCursorPosition().block();
        QTextBlockFormat format = last.blockFormat();
        if (!format.hasProperty(TextProperty::KeptFormat))
            format.setProperty(TextProperty::KeptFormat, QVariant::fromValue(QTextFormat(last.blockFormat())));
        format.setProperty(TextProperty::NoteBreak, true);
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
        QTextCursor(last).setBlockFormat(format);
        FHasNoteBreaks = true;
        return true;
    }
    return false;
}

bool TRichDocument::KeepFirstSpace() {
    const QTextBlock block = begin();
    const QTextBlockFormat format = block.blockFormat();
    if (format.topMargin() <= 0 || format.boolProperty(TextProperty::NoteBreak) ||
        QTextCursor(block).currentFrame() != rootFrame())
        return false;
    FHasNoteBreaks = true;
    QTextBlockFormat rest = format;
    for (const int property :
         {int(TextProperty::KeptFormat), int(TextProperty::StartsSection), int(TextProperty::List)})
        rest.clearProperty(property);
    rest.setProperty(TextProperty::JoinsPrevious, true);
    rest.setProperty(TextProperty::NoteBreak, true);
    QTextBlockFormat first = format;
    first.setProperty(TextProperty::KeptFormat, QVariant::fromValue(QTextFormat(format)));
    first.setProperty(TextProperty::NoteBreak, true);
    first.setTopMargin(0);
    first.setBottomMargin(0);
    first.setTextIndent(0);
    first.setLineHeight(0, QTextBlockFormat::FixedHeight);
    QTextCursor cursor(this);
    cursor.beginEditBlock();
    const auto done = qScopeGuard([&] { cursor.endEditBlock(); });
    const QTextCharFormat mark = block.charFormat();
    cursor.setPosition(block.position());
    cursor.insertBlock(rest, mark);
    cursor.setPosition(0);
    cursor.setBlockFormat(first);
    return true;
}

void TRichDocument::LayOutFootnotes(std::map<int, double>& ends) {
    std::map<int, std::pair<int, int>> ranges;
    for (QTextBlock block = begin(); block.isValid(); block = block.next())
        if (const int number = block.blockFormat().intProperty(TextProperty::Footnote); number > 0) {
            auto& range = ranges.try_emplace(number, block.position(), 0).first->second;
            range.second = block.position() + block.length() - 1;
        }
    FFootnotes.reset();
    if (ranges.empty())
        return;
    FFootnotes = std::make_unique<TRichDocument>();
    TDocumentModel model;
    model.Page.Size = FPage.Size;
    model.Page.Margins = FPage.Margins;
    model.Page.LinePitch = FPage.LinePitch;
    FFootnotes->AppendModel(std::move(model));
    std::vector<std::pair<int, int>> starts;
    bool followsTable = false;
    for (const auto& [number, range] : ranges) {
        TStory note = ExtractStory(*this, range.first, range.second);
        MarkFootnote(note, 0);
        QTextCursor cursor(FFootnotes.get());
        cursor.movePosition(QTextCursor::End);
        if (!starts.empty() && !followsTable)
            cursor.insertBlock();
        starts.emplace_back(number, cursor.position());
        InsertStory(cursor, note, {FPage.LinePitch, FPage.AddsParagraphSpaces});
        followsTable = !note.empty() && note.back().Table();
    }
    FFootnotes->PrepareLayout({ToPixels(FPage.Margins.left()), 0, ToPixels(FPage.Margins.right()), 0});
    FFootnotes->setTextWidth(FPage.Size.width() / TwipsPerLayoutUnit);
    QAbstractTextDocumentLayout& layout = *FFootnotes->documentLayout();
    const double end = layout.documentSize().height();
    for (size_t i = 0; i < starts.size(); ++i)
        ends[starts[i].first] =
            i + 1 < starts.size() ? layout.blockBoundingRect(FFootnotes->findBlock(starts[i + 1].second)).top() : end;
}

void TRichDocument::PlaceFootnotes() {
    if (!(FHasFootnotes || HasSectionPapers()) || FIsPlacingNotes)
        return;
    FIsPlacingNotes = true;
    FNoteParts.clear();
    FNotePages = 0;
    RemoveNoteBreaks();
    // The layout must be through before the text changes: a change while it is still under way leaves the rest of
    // the text unlaid.
    pageCount();
    std::map<int, double> ends;
    LayOutFootnotes(ends);
    // The same walk keeps the text of a section on lower paper within its page.
    if (FFootnotes || HasSectionPapers()) {
        // Where the notes can be cut: below each of their lines.
        std::vector<double> cuts;
        for (QTextBlock block = FFootnotes ? FFootnotes->begin() : QTextBlock(); block.isValid();
             block = block.next()) {
            const QTextLayout* layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i)
                cuts.push_back(layout->position().y() + layout->lineAt(i).y() + layout->lineAt(i).height());
        }
        std::ranges::sort(cuts);
        const double total = FFootnotes ? FFootnotes->documentLayout()->documentSize().height() : 0;
        const double paper = PaperSize().height();
        const double separator = NoteSeparatorHeight;
        const int mostBreaks = 4 * characterCount() / 100 + 100;
        int breaks = 0;
        int page = 0;
        double shown = 0;  // Down the notes, what earlier pages show.
        double wanted = 0; // The end of the notes that the page refers to.
        double textBottom = FBodyMargins.top();
        bool hasText = false;
        // The section of the page, and the later sections that start on this page or with the next (0 for none).
        size_t section = 0;
        size_t sectionsMet = 0;
        int metAt = -1;
        size_t startsHere = 0;
        size_t startsNext = 0;
        const auto meetSection = [&](const QTextBlock& block) {
            const QTextBlockFormat format = block.blockFormat();
            if (block.position() <= metAt || !format.boolProperty(TextProperty::StartsSection) ||
                sectionsMet >= FPage.LaterSections.size())
                return;
            metAt = block.position();
            (StartsPage(*this, block) ? startsHere : startsNext) = ++sectionsMet;
        };
        int sectionStart = 0; // The first page of the section.
        const auto footOf = [&](int p) { return p * paper + SectionFoot(section, p == sectionStart); };
        const auto foot = [&] { return footOf(page); };
        const auto finishPage = [&] {
            const double room = foot() - textBottom - separator;
            double end = shown;
            if (wanted > shown + Tolerance) {
                end = std::min(wanted, shown + room);
                if (end < wanted) {
                    const auto cut = std::ranges::upper_bound(cuts, end + Tolerance);
                    end = cut == cuts.begin() ? shown : std::max(shown, *std::prev(cut));
                }
            }
            FNoteParts.emplace_back(shown, end);
            if (end > shown)
                FNotePages = page + 1;
            shown = end;
            ++page;
            textBottom = page * paper + FBodyMargins.top();
            hasText = false;
            if (startsNext > 0) {
                section = std::exchange(startsNext, 0);
                sectionStart = -1;
            }
        };
        const auto startPageAt = [&](double top) {
            while (page < int(top / paper))
                finishPage();
            if (startsHere > 0) {
                section = std::exchange(startsHere, 0);
                sectionStart = page;
            }
        };
        const auto noteEnd = [&](const QTextBlock& block, int from, int to) {
            double end = 0;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const int start = fragment.position() - block.position();
                if (start < to && start + fragment.length() > from)
                    if (const auto found = ends.find(fragment.charFormat().intProperty(TextProperty::Footnote));
                        found != ends.end())
                        end = std::max(end, found->second);
            }
            return end;
        };
        // Each break lays out again all that follows it. So the text is shown to the layout a piece at a time: what
        // lies beyond is hidden until the pages reach it. Each change also goes through all the hidden blocks, so the
        // pieces are large: the next one is shown once the pages come within half a window of it.
        std::vector<QTextBlock> held;
        for (QTextBlock block = findBlock(NoteWindow); block.isValid(); block = block.next())
            if (block.position() >= NoteWindow && block.isVisible()) {
                block.setVisible(false);
                held.push_back(block);
            }
        size_t shownHeld = 0;
        const auto reveal = [&](int position) {
            if (shownHeld == held.size() || held[shownHeld].position() > position + NoteWindow / 2)
                return;
            const size_t from = shownHeld;
            while (shownHeld < held.size() && held[shownHeld].position() <= position + NoteWindow)
                held[shownHeld++].setVisible(true);
            if (shownHeld > from) {
                const int start = held[from].position();
                markContentsDirty(start, held[shownHeld - 1].position() + held[shownHeld - 1].length() - start);
            }
        };
        if (!held.empty())
            markContentsDirty(held.front().position(), characterCount() - held.front().position());
        QAbstractTextDocumentLayout& layout = *documentLayout();
        // Whether a line of the page that ends at `bottom` and refers to the notes up to `lineWanted` reaches into
        // their room, and may be moved on. The notes of the page go with it whole, but for one longer than half the
        // page, which may go on on the next page from its first line on.
        const auto reachesNotes = [&](double bottom, double lineWanted) {
            double least = lineWanted;
            if (lineWanted - shown > (paper - FBodyMargins.top() - FBodyMargins.bottom()) / 2) {
                const auto cut = std::ranges::upper_bound(cuts, std::max(wanted, shown) + Tolerance);
                least = cut == cuts.end() ? lineWanted : std::min(lineWanted, *cut);
            }
            const double room = least > shown + Tolerance ? separator + least - shown : 0;
            return hasText && bottom > foot() - room + Tolerance && breaks < mostBreaks;
        };
        // A row that reaches into the room of the notes goes on on the next page from the line that does, in each of
        // its cells, as word processors break rows. Nested tables are not broken.
        const auto placeTable = [&](const QTextTable& table) {
            struct TCellLine {
                double Top = 0;
                double Bottom = 0;
                double NoteEnd = 0;
                QTextBlock Block;
                int Index = 0;
                int Column = 0;
                bool CanBreak = false;
            };
            for (int row = 0; row < table.rows(); ++row) {
                for (bool isBroken = true; isBroken;) {
                    isBroken = false;
                    // The lines of the row that the pages before do not hold, from the top.
                    std::vector<TCellLine> lines;
                    for (int column = 0; column < table.columns(); ++column) {
                        const QTextTableCell cell = table.cellAt(row, column);
                        if (cell.row() != row || cell.column() != column)
                            continue;
                        for (QTextBlock block = findBlock(cell.firstPosition());
                             block.isValid() && block.position() <= cell.lastPosition(); block = block.next()) {
                            const QRectF bounds = layout.blockBoundingRect(block);
                            const QTextLayout* blockLines = block.layout();
                            const bool canBreak = QTextCursor(block).currentFrame() == &table;
                            for (int i = 0; block.isVisible() && i < blockLines->lineCount(); ++i) {
                                const QTextLine line = blockLines->lineAt(i);
                                const double top = bounds.top() + line.y();
                                if (top >= page * paper - Tolerance)
                                    lines.push_back(
                                        {top, top + line.height(),
                                         noteEnd(block, line.textStart(), line.textStart() + line.textLength()), block,
                                         i, column, canBreak});
                            }
                        }
                    }
                    std::ranges::stable_sort(lines, {}, &TCellLine::Top);
                    for (const TCellLine& line : lines) {
                        startPageAt(line.Top);
                        const double lineWanted = std::max(wanted, line.NoteEnd);
                        if (reachesNotes(line.Bottom, lineWanted)) {
                            std::vector<bool> isColumnBroken(table.columns());
                            for (const TCellLine& moved : lines)
                                if (moved.Top >= line.Top - Tolerance && moved.CanBreak &&
                                    !isColumnBroken[moved.Column]) {
                                    BreakForNotes(moved.Block, moved.Index, true);
                                    isColumnBroken[moved.Column] = true;
                                    isBroken = true;
                                }
                            if (isBroken) {
                                ++breaks;
                                finishPage();
                                break;
                            }
                        }
                        wanted = lineWanted;
                        textBottom = std::max(textBottom, std::min(line.Bottom, (page + 1) * paper));
                        hasText = true;
                    }
                }
            }
        };
        for (QTextBlock block = begin(); block.isValid();) {
            QTextFrame* frame = QTextCursor(block).currentFrame();
            if (frame != rootFrame()) {
                while (frame->parentFrame() && frame->parentFrame() != rootFrame())
                    frame = frame->parentFrame();
                reveal(frame->lastPosition());
                const bool isInFlow = frame->frameFormat().position() == QTextFrameFormat::InFlow;
                // On paper of one size, a table's rows are broken for notes; on lower paper a row that reaches
                // beyond its page moves on whole.
                if (QTextTable* table = qobject_cast<QTextTable*>(frame);
                    table && isInFlow && !HasSectionPapers() &&
                    !table->format().boolProperty(TextProperty::IsColumnSet)) {
                    placeTable(*table);
                    block = findBlock(table->lastPosition() + 1);
                    continue;
                }
                // Columns and floating boxes are not broken for notes: their references count where they stand.
                while (block.isValid() && block.position() <= frame->lastPosition()) {
                    meetSection(block);
                    const QRectF cell = layout.blockBoundingRect(block);
                    const QTextLayout* lines = block.layout();
                    bool isMoved = false;
                    for (int i = 0; isInFlow && block.isVisible() && i < lines->lineCount(); ++i) {
                        const QTextLine line = lines->lineAt(i);
                        const double top = cell.top() + line.y();
                        startPageAt(top);
                        // But on lower paper, a row that reaches beyond its page moves on to the next.
                        const int linePage = int(top / paper);
                        auto* table = qobject_cast<QTextTable*>(frame);
                        if (HasSectionPapers() && table && QTextCursor(block).currentFrame() == frame &&
                            top + line.height() > footOf(linePage) + Tolerance && breaks < mostBreaks) {
                            const int row = table->cellAt(block.position()).row();
                            if (MoveRowOn(*table, row, linePage)) {
                                ++breaks;
                                block = table->cellAt(row, 0).firstCursorPosition().block();
                                isMoved = true;
                                break;
                            }
                        }
                        wanted =
                            std::max(wanted, noteEnd(block, line.textStart(), line.textStart() + line.textLength()));
                        textBottom = std::max(textBottom, std::min(top + line.height(), (page + 1) * paper));
                        hasText = true;
                    }
                    if (!isMoved)
                        block = block.next();
                }
                continue;
            }
            reveal(block.position() + block.length());
            meetSection(block);
            const QRectF bounds = layout.blockBoundingRect(block);
            const QTextLayout* lines = block.layout();
            int brokenLine = -1;
            for (int i = 0; block.isVisible() && i < lines->lineCount(); ++i) {
                const QTextLine line = lines->lineAt(i);
                const double top = bounds.top() + line.y();
                const double bottom = top + line.height();
                startPageAt(top);
                const double lineWanted =
                    std::max(wanted, noteEnd(block, line.textStart(), line.textStart() + line.textLength()));
                if (reachesNotes(bottom, lineWanted)) {
                    ++breaks;
                    BreakForNotes(block, i);
                    finishPage();
                    brokenLine = i;
                    break;
                }
                wanted = lineWanted;
                textBottom = bottom;
                hasText = true;
            }
            // A block that was broken goes on in the next one; one that was moved starts again on the next page.
            if (brokenLine != 0)
                block = block.next();
        }
        reveal(std::numeric_limits<int>::max() - NoteWindow);
        // Notes that nothing refers to end the last page.
        wanted = total;
        finishPage();
        for (int more = 0; shown < total - Tolerance && more < MaxNotePages; ++more)
            finishPage();
    }
    FNotesLayout = std::pair(revision(), pageSize());
    FIsPlacingNotes = false;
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

std::unique_ptr<TRichDocument> TRichDocument::MarginText(const TStory& story, int page, int pageCount,
                                                         const TPaper* paper) const {
    const TPaper& setup = paper ? *paper : FPage;
    TDocumentModel model;
    model.Page.Size = setup.Size;
    model.Page.Margins = setup.Margins;
    model.Page.LinePitch = FPage.LinePitch;
    model.Page.AddsParagraphSpaces = FPage.AddsParagraphSpaces;
    model.Body = story;
    FillPageFields(model.Body, page, pageCount);
    auto text = std::make_unique<TRichDocument>();
    text->AppendModel(std::move(model));
    text->PrepareLayout({ToPixels(setup.Margins.left()), 0, ToPixels(setup.Margins.right()), 0});
    text->setTextWidth(setup.Size.width() / TwipsPerLayoutUnit);
    return text;
}

QAbstractTextDocumentLayout::PaintContext TRichDocument::PaperContext() {
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    context.palette.setColor(QPalette::WindowText, Qt::darkGray);
    context.palette.setColor(QPalette::Dark, Qt::darkGray);
    return context;
}

void TRichDocument::FindPagedParts() const {
    if (FPagedPartsLayout == std::pair(revision(), pageSize()))
        return;
    const double paperHeight = PaperSize().height();
    FSectionPages.clear();
    FPagedBoxes.clear();
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (format.hasProperty(TextProperty::Overlay)) {
            // The anchor is the next block that is shown.
            QTextBlock anchor = block;
            while (anchor.isValid() && !anchor.isVisible())
                anchor = anchor.next();
            // The anchor's top includes the space before it.
            const double top = anchor.isValid() ? documentLayout()->blockBoundingRect(anchor).top() -
                                                      anchor.blockFormat().topMargin() * UnitsPerPixel
                                                : 0;
            const int page = int(top / paperHeight);
            FPagedBoxes.push_back({format.property(TextProperty::Overlay).value<std::shared_ptr<const TStoryTable>>(),
                                   page, top - page * paperHeight});
        }
        if (!format.boolProperty(TextProperty::StartsSection) || FSectionPages.size() >= FPage.LaterSections.size())
            continue;
        const QTextLayout* layout = block.layout();
        // A block of a table stands where its cell does.
        const double top =
            documentLayout()->blockBoundingRect(block).top() + (layout->lineCount() > 0 ? layout->lineAt(0).y() : 0);
        FSectionPages.emplace_back(int(top / paperHeight), StartsPage(*this, block));
    }
    // They are painted in this order, each over those before.
    std::ranges::stable_sort(FPagedBoxes, {}, [](const TPagedBox& paged) { return paged.Box->Place.ZOrder; });
    FPagedPartsLayout = std::pair(revision(), pageSize());
}

namespace {

/// The sides of a box's frame, each centred on its edge.
void PaintOutline(QPainter& painter, const QRectF& frame, const std::array<TStoryBorder, SideCount>& sides) {
    const std::pair<QPointF, QPointF> lines[SideCount] = {{frame.topLeft(), frame.topRight()},
                                                          {frame.topLeft(), frame.bottomLeft()},
                                                          {frame.bottomLeft(), frame.bottomRight()},
                                                          {frame.topRight(), frame.bottomRight()}};
    for (int side = 0; side < SideCount; ++side) {
        if (sides[side].Width <= 0)
            continue;
        painter.setPen(QPen(sides[side].Color.isValid() ? sides[side].Color : QColor(Qt::black),
                            double(sides[side].Width) / TRichDocument::TwipsPerLayoutUnit, Qt::SolidLine,
                            Qt::SquareCap));
        painter.drawLine(lines[side].first, lines[side].second);
    }
}

} // namespace

void TRichDocument::PaintBoxes(QPainter& painter, int page, bool areUnder, QPointF pageOrigin) const {
    const QSizeF paper = PaperOf(page);
    const QMargins margins = SectionSetup(SectionOfPage(page)).Margins;
    const double anchorShift = BodyShift(page).y();
    const QRectF text = QRectF(pageOrigin, paper)
                            .adjusted(margins.left() / TwipsPerLayoutUnit, margins.top() / TwipsPerLayoutUnit,
                                      -margins.right() / TwipsPerLayoutUnit, -margins.bottom() / TwipsPerLayoutUnit);
    for (const TPagedBox& paged : FPagedBoxes) {
        const TStoryTable& box = *paged.Box;
        if (paged.Page != page || (box.Float == TFloat::Under) != areUnder || box.Rows.empty() ||
            box.Rows[0].Cells.empty())
            continue;
        const TStoryCell& cell = box.Rows[0].Cells[0];
        const QSizeF size = QSizeF(cell.Width, box.Rows[0].Height) / TwipsPerLayoutUnit;
        const QPointF offset = QPointF(box.Place.Offset) / TwipsPerLayoutUnit;
        const bool acrossPage = box.Place.Across == TBoxPlace::TFrom::Page;
        const double left = acrossPage ? pageOrigin.x() : text.left();
        const double right = acrossPage ? pageOrigin.x() + paper.width() : text.right();
        double x = left + offset.x();
        if (box.Place.Alignment & Qt::AlignHCenter)
            x = (left + right - size.width()) / 2;
        else if (box.Place.Alignment & Qt::AlignRight)
            x = right - size.width();
        const TBoxPlace::TFrom down = box.Place.Down;
        const double top = down == TBoxPlace::TFrom::Page     ? pageOrigin.y()
                           : down == TBoxPlace::TFrom::Margin ? text.top()
                                                              : paged.AnchorTop + anchorShift;
        const double bottom = down == TBoxPlace::TFrom::Page ? pageOrigin.y() + paper.height() : text.bottom();
        double y = top + offset.y();
        if (down != TBoxPlace::TFrom::Anchor && box.Place.Alignment & Qt::AlignVCenter)
            y = (top + bottom - size.height()) / 2;
        else if (down != TBoxPlace::TFrom::Anchor && box.Place.Alignment & Qt::AlignBottom)
            y = bottom - size.height();
        TDocumentModel model;
        model.Page.LinePitch = FPage.LinePitch;
        model.Page.AddsParagraphSpaces = FPage.AddsParagraphSpaces;
        model.Body = cell.Content;
        TRichDocument content;
        content.AppendModel(std::move(model));
        const double padding = ToPixels(box.CellPadding);
        content.PrepareLayout({padding, 0, padding, 0});
        content.setTextWidth(size.width());
        const QRectF frame(QPointF(x, y), size);
        if (cell.Background.isValid())
            painter.fillRect(frame, cell.Background);
        painter.save();
        painter.setClipRect(frame, Qt::IntersectClip);
        painter.translate(x, y);
        DrawDocument(content, painter, PaperContext());
        painter.restore();
        PaintOutline(painter, frame, cell.Borders);
    }
}

std::pair<const TStory*, const TStory*> TRichDocument::MarginsOf(int page) const {
    FindPagedParts();
    const TSectionSetup* margins = &FPage;
    bool isFirst = page == 0;
    for (size_t section = 0; section < FSectionPages.size(); ++section) {
        const auto [start, startsPage] = FSectionPages[section];
        if (start + !startsPage > page)
            break;
        margins = &FPage.LaterSections[section];
        isFirst = startsPage && start == page;
    }
    const bool isTitle = isFirst && margins->HasTitlePage;
    const bool isEven = FPage.HasEvenPages && page % 2 == 1;
    return {isTitle  ? &margins->FirstHeader
            : isEven ? &margins->EvenHeader
                     : &margins->Header,
            isTitle  ? &margins->FirstFooter
            : isEven ? &margins->EvenFooter
                     : &margins->Footer};
}

void TRichDocument::PaintPage(QPainter& painter, int page, int pageCount,
                              QAbstractTextDocumentLayout::PaintContext context) const {
    const TSectionSetup& setup = SectionSetup(SectionOfPage(page));
    const QRectF paper({}, PaperOf(page));
    if (FPage.Background.isValid())
        painter.fillRect(paper, FPage.Background);
    if (std::ranges::any_of(FPage.PageBorders, [](const TStoryBorder& border) { return border.Width > 0; })) {
        const QMargins& margins = setup.Margins;
        const auto& spaces = FPage.PageBorderSpaces;
        PaintOutline(painter,
                     paper.adjusted((margins.left() - spaces[LeftSide]) / TwipsPerLayoutUnit,
                                    (margins.top() - spaces[TopSide]) / TwipsPerLayoutUnit,
                                    (spaces[RightSide] - margins.right()) / TwipsPerLayoutUnit,
                                    (spaces[BottomSide] - margins.bottom()) / TwipsPerLayoutUnit),
                     FPage.PageBorders);
    }
    const auto [header, footer] = MarginsOf(page);
    PaintBoxes(painter, page, true);
    for (const bool isHeader : {true, false}) {
        const TStory& story = isHeader ? *header : *footer;
        if (story.empty())
            continue;
        const auto text = MarginText(story, page, pageCount, &setup);
        painter.save();
        painter.setClipRect(paper, Qt::IntersectClip);
        const double down = isHeader ? setup.HeaderDistance / TwipsPerLayoutUnit
                                     : paper.height() - setup.FooterDistance / TwipsPerLayoutUnit - MarginHeight(*text);
        painter.translate(0, down);
        text->FindPagedParts();
        text->PaintBoxes(painter, 0, true, {0, -down});
        DrawDocument(*text, painter, PaperContext());
        text->PaintBoxes(painter, 0, false, {0, -down});
        painter.restore();
    }
    // The layout's page, moved to the page's margins and cut to its paper.
    const QSizeF layoutPage = PaperSize();
    const double top = page * layoutPage.height();
    const QPointF shift = BodyShift(page);
    QRectF shown = paper.translated(-shift) & QRectF({}, layoutPage);
    // A row that a lower page has moved on leaves the part of its cells below the page's text behind.
    if (HasSectionPapers() && ArePagesPlaced())
        shown.setBottom(std::min(shown.bottom(), SectionFoot(SectionOfPage(page), IsSectionFirstPage(page))));
    context.clip = (context.clip.isValid() ? context.clip.translated(-shift) & shown : shown).translated(0, top);
    painter.save();
    painter.translate(shift.x(), shift.y() - top);
    painter.setClipRect(context.clip, Qt::IntersectClip);
    if (context.clip.isValid())
        DrawDocument(*this, painter, context);
    painter.restore();
    PaintFootnotes(painter, page);
    PaintBoxes(painter, page, false);
}

void TRichDocument::PaintFootnotes(QPainter& painter, int page) const {
    if (!FFootnotes || page >= int(FNoteParts.size()))
        return;
    const auto [from, to] = FNoteParts[page];
    if (to <= from)
        return;
    const QSizeF paper = PaperOf(page);
    const size_t section = SectionOfPage(page);
    const double bottom = BodyOf(page).bottom();
    const double top = paper.height() - bottom - (to - from);
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    const double rule = top - NoteSeparatorHeight / 4;
    const QMargins margins = SectionSetup(section).Margins;
    const double left = margins.left() / TwipsPerLayoutUnit;
    const double width = paper.width() - left - margins.right() / TwipsPerLayoutUnit;
    painter.drawLine(QPointF(left, rule), QPointF(left + std::min(NoteSeparatorWidth, width / 3), rule));
    painter.setClipRect(QRectF(0, top, paper.width(), to - from), Qt::IntersectClip);
    painter.translate(left - FPage.Margins.left() / TwipsPerLayoutUnit, top - from);
    // Only the lines of this page, which a PDF would otherwise hold all. The lines of the next and the last page may
    // reach a little into it.
    QAbstractTextDocumentLayout::PaintContext context = PaperContext();
    context.clip = QRectF(0, from + NoteOverlap, paper.width(), std::max(to - from - 2 * NoteOverlap, Tolerance));
    DrawDocument(*FFootnotes, painter, context);
    painter.restore();
}

TPagination::TPagination(TRichDocument& document, QSize paper)
    : FCopy(document.FHasFootnotes && document.IsEdited() ? document.UneditedCopy() : nullptr),
      FDocument(FCopy ? *FCopy : document), FKeptPaper(FDocument.FPage.Size) {
    TPageSetup tried;
    tried.Size = paper;
    tried.Margins = FDocument.FPage.Margins;
    tried.Repair();
    if (!FDocument.FHasOwnPaper && tried.Size == paper && tried.Margins == FDocument.FPage.Margins)
        FDocument.FPage.Size = paper;
    FDocument.FIsPaginated = true;
    FDocument.LayOut(FDocument.FFlowWidth);
}

TPagination::~TPagination() {
    if (FCopy)
        return;
    FDocument.FPage.Size = FKeptPaper;
    FDocument.FIsPaginated = false;
    FDocument.LayOut(FDocument.FFlowWidth);
}

void TPagination::PaintPage(QPainter& painter, int page, const QRectF& target) const {
    const QSizeF paper = FDocument.PaperOf(page);
    const double scale = std::min(target.width() / paper.width(), target.height() / paper.height());
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    FDocument.PaintPage(painter, page, PageCount(), TRichDocument::PaperContext());
    painter.restore();
}
