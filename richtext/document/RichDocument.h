#pragma once

#include "richtext/model/Model.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <vector>

class QTextTable;

/// Takes the percentage of the work that is done, and returns false to cancel the rest. May be empty.
using TDocumentProgress = std::function<bool(int percent)>;

/// A document that can be shown, edited and printed. It never loads anything from a file or the network.
class TRichDocument : public QTextDocument, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    /// The layout is the same on every screen and printer: its unit is half a point, so that no font size is rounded.
    static constexpr int LayoutDpi = 144;
    static constexpr double TwipsPerLayoutUnit = double(TwipsPerInch) / LayoutDpi;

    TRichDocument();

    /// What the layout measures text on.
    static QPaintDevice* LayoutDevice();

    /// The font of plain text, and of HTML that names none.
    void SetBaseFont(const QString& font, double points);

    // Each of these adds to the end, starting a new paragraph. A document that is still empty takes the model's page.
    void AppendText(QString text);
    void AppendHtml(const QString& html);
    void AppendModel(TDocumentModel model);

    /// Supplies the picture that HTML names `source`, such as "cid:logo".
    void AddPicture(const QString& source, const QByteArray& data);

    TDocumentModel Model() const;
    QString PlainText() const;
    const TPageSetup& Page() const { return FPage; }
    /// The title, author and other properties of the file that the document came from.
    const TWordSummaryInformation& Properties() const { return FProperties; }

    /// Counts the pages, words, characters, lines and paragraphs of the document, as laid out on its paper, into its
    /// properties. False when it was cancelled.
    bool CountExtent(const TDocumentProgress& progress);

    /// Whether the page came from a file that states one. Otherwise it is the model's usual page, which a printer's
    /// paper may replace.
    bool HasOwnPaper() const { return FHasOwnPaper; }

    /// Null for a picture that HTML names and nobody supplied.
    std::shared_ptr<const TStoryPicture> PictureOf(const QTextImageFormat& format) const;

    /// In pixels.
    QSizeF PictureSize(const QTextImageFormat& format) const;

    /// Starts the layout, which goes on in the background: on pages, or as one endless page with text of that width.
    void LayOut(std::optional<double> flowWidth);

    /// Does not leave the layout up to that position to the background. False when it was cancelled.
    bool LayOutUpTo(int position, const TDocumentProgress& progress) const;

    // In layout units. The endless page has the margins too.
    QMarginsF BodyMargins() const { return FBodyMargins; }
    /// In pixels: how far the body's indents reach into its left margin, which the layout keeps as room at the left of
    /// each of its blocks and tables.
    double IndentRoom() const { return FIndentRoom; }
    /// The page that the layout fills, one after another. Where the sections differ in their paper, it has room for
    /// the widest and the highest text of them.
    QSizeF PaperSize() const;

    /// The paper of a page, counted from 0: that of its section. The pages must be laid out.
    QSizeF PaperOf(int page) const;
    /// As wide as the widest paper of the pages and as high as the highest.
    QSizeF LargestPaper() const;
    /// How far a page's text is moved from its place on the layout's page to its place on its paper.
    QPointF BodyShift(int page) const;
    /// Whether some section has other paper or margins than the first, so that its pages differ.
    bool HasSectionPapers() const { return !FSectionPapers.empty(); }

    /// Takes back what the layout changed in the text, before the user changes it. Once the user has, the pages show
    /// the footnotes after the text, where they can be edited, and the text is left as the user made it.
    void PrepareEdit();

    /// Keeps a cursor at its place in the text while the layout takes text out of the document and puts it back,
    /// until it is forgotten.
    void KeepCursor(QTextCursor& cursor) { FKeptCursors.push_back(&cursor); }
    void ForgetCursor(QTextCursor& cursor) { std::erase(FKeptCursors, &cursor); }

    /// The pages that the text and its footnotes fill. The pages must be laid out.
    int PagesWithNotes() const { return std::max(pageCount(), FNotePages); }

    /// Paints a page, counted from 0, at the painter's origin and in layout units. The pages must be laid out.
    void PaintPage(QPainter& painter, int page, int pageCount, QAbstractTextDocumentLayout::PaintContext context) const;
    /// Where tracked changes are shown marked, a bar beside each line of the layout within `clip` that holds one, at
    /// `across`, as Word draws in the margin.
    void PaintChangeBars(QPainter& painter, const QRectF& clip, double across) const;
    /// How far left of the text a page's bars stand.
    static constexpr double ChangeBarGap = 180 / TwipsPerLayoutUnit;

    /// Black on white, whatever the skin.
    static QAbstractTextDocumentLayout::PaintContext PaperContext();

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    friend class TPagination;
    friend class TTurnedText;

    QTextCursor AppendingCursor();
    /// In layout units: a picture as large as it is shown at `position`.
    QSizeF FittedPictureSize(int position, const QTextFormat& format) const;
    void PrepareLayout(QMarginsF margins);
    /// Gives each block and table of the body the room at its left, in pixels, by which the body is laid out wider.
    void SetIndentRoom(double room);
    /// So at the right, by which the body reaches into its right margin.
    void SetEndRoom(double room);
    /// Adds `room` to the margin of that side of each block and table of the body, but for tables floating at `keeps`.
    void WidenBody(double room, int property, int blockMargin, int frameMargin, QTextFrameFormat::Position keeps);
    void RenewLayout();
    void PlaceFloats();
    /// Moves each box that the text flows around, and that is placed down from its page or margin, to its place on
    /// the page of its anchor; or back to its anchor where the text is not laid out on pages. Whether any moved.
    bool DropPlacedFloats(bool onPages);
    /// Qt rounds the height of each row of a table to a whole device unit: the text after a table is moved to where
    /// the heights of its rows, unrounded, put it.
    void KeepTableHeights();
    /// Qt carries the top margin of a table that it moves on to the next page along with it, where Word leaves the
    /// space below the paragraph before the table on the page before: such a table starts its page without it.
    void DropSpaceAboveMovedTables();
    /// Of the first section, or of `section`, in pixels: a header or footer that is higher than its margin pushes the
    /// body away.
    QMarginsF PageMargins(const TSectionSetup* section = nullptr, bool isFirstPage = false) const;
    /// A header or footer at the width of `paper`, or of the first section's.
    std::unique_ptr<TRichDocument> MarginText(const TStory& story, int page, int pageCount,
                                              const TPaper* paper = nullptr) const;
    /// The header and the footer of a page, which go by its number.
    std::pair<const TStory*, const TStory*> MarginsOf(int page) const;
    /// The number that a page shows, counted from the last section before it that numbers its pages anew.
    int PageNumberOf(int page) const;
    /// Finds where the sections start and the text boxes over or under the text are anchored.
    void FindPagedParts() const;
    /// The paper of a page as the layout fills it: turned a quarter where its lines run down or up the paper.
    QSizeF LaidPaperOf(int page) const;
    /// Paints a page as the layout fills it, on its paper turned where its lines run down or up the paper.
    void PaintLaidPage(QPainter& painter, int page, int pageCount,
                       QAbstractTextDocumentLayout::PaintContext context) const;
    /// `pageOrigin` is where the page's top left corner lies for the painter. Only those boxes are painted whose order
    /// is at least `fromOrder` and below `toOrder`.
    void PaintBoxes(QPainter& painter, int page, bool areUnder, QPointF pageOrigin = {},
                    int fromOrder = std::numeric_limits<int>::min(),
                    int toOrder = std::numeric_limits<int>::max()) const;

    // Qt's layout cannot keep room free at the foot of a page. So the text that reaches into the room of the page's
    // footnotes is moved on to the next page: the paragraph is broken there, and the break is taken back when the
    // pages are laid out anew.
    /// Lays out the pages with room for the footnotes that their text refers to, and finds which part of the notes
    /// each page shows.
    void PlaceFootnotes();
    /// The user has steps to undo or redo, which changes made by the layout would mix with.
    bool IsEdited() const;
    /// The same document without the user's steps, whose pages may be laid out with their footnotes at their foot.
    std::unique_ptr<TRichDocument> UneditedCopy() const;
    void RemoveNoteBreaks();
    void ShowFootnotesInFlow(bool show);
    /// Moves the block on to the next page from its line `line` on.
    void BreakForNotes(const QTextBlock& block, int line, bool isInCell = false);
    /// Moves a row of a table of the text, and those after it, on to the page after `page`, where the row starts;
    /// false when it cannot go further.
    bool MoveRowOn(QTextTable& table, int row, int page);
    /// Moves a row on to the next page where it may not break and the page ends within it, with the rows on `page`
    /// above it that keep with the next; or those rows where the row starts a later page. The page ends where Qt
    /// ends it, or above the line whose top is at `cut`. Gives the first row moved, or -1.
    int MoveKeptRowsOn(QTextTable& table, int row, int page, std::optional<double> cut = {});
    /// Qt leaves out the space before the first paragraph of the text: an empty line of no height is put in front of
    /// it for the layout, in the way of the breaks for the notes. Tells whether it was put in.
    bool KeepFirstSpace();
    /// Puts an empty page in before the block or the table that it starts, in the way of the breaks for the notes.
    /// Gives the position of the empty page's paragraph.
    int PutInEmptyPage(const QTextBlock& block);
    /// The footnotes at the width of the text, one after another, and where each one ends, by its number.
    void LayOutFootnotes(std::map<int, double>& ends);
    void PaintFootnotes(QPainter& painter, int page) const;
    /// On the page's paper, in layout units, where the notes that it shows begin; none where it shows none.
    std::optional<double> NotesTop(int page) const;

    // Qt lays every page out at one size. Where the sections differ in their paper, the layout's page has room for
    // the widest and the highest of them: the blocks of a narrower section keep room free at their right, the text of
    // a lower one is moved on to the next page where it reaches beyond its own, and each page is painted on its own
    // paper with its text moved to its margins.
    /// The paper and the body's margins of each section, when they differ.
    void MeasureSections();
    /// Gives each block and table of the body the room at its right that its section needs, or takes it back.
    void SetSectionInsets(bool on);
    /// Counted from 0 for the first section.
    size_t SectionOfPage(int page) const;
    /// Whether the page is the first of its section, which may have a header and footer of its own.
    bool IsSectionFirstPage(int page) const;
    /// Around the text of the page, in layout units.
    const QMarginsF& BodyOf(int page) const;
    const TSectionSetup& SectionSetup(size_t section) const;
    /// On the layout's page, in layout units, where the text of a page of that section ends.
    double SectionFoot(size_t section, bool isFirstPage = false) const;
    /// Whether the text is kept within the pages of each section, as it is but while the user edits it.
    bool ArePagesPlaced() const;

    TPageSetup FPage;
    TWordSummaryInformation FProperties;
    std::vector<QString> FAuthors; ///< Of the tracked changes.
    std::vector<TCustomProperty> FCustomProperties;
    std::optional<TNumberFormat> FEndnoteNumbers;
    std::map<QString, TFontFacts> FFonts;
    bool FHasOwnPaper = false;
    mutable QHash<QString, std::shared_ptr<const TStoryPicture>> FNamedPictures;
    bool FIsPrepared = false;
    bool FIsPaginated = false;
    QMarginsF FBodyMargins;
    double FIndentRoom = 0; ///< In pixels: how far the text's indents reach into its left margin.
    double FEndRoom = 0;    ///< In pixels: how far the text reaches into its right margin.
    std::optional<double> FFlowWidth;

    /// The first page of each section after the first, and whether the section starts there or on the next page.
    mutable std::vector<std::pair<int, bool>> FSectionPages;
    struct TPagedBox {
        std::shared_ptr<const TStoryTable> Box;
        int Page = 0;
        double AnchorTop = 0; ///< On the page, in layout units.
    };
    mutable std::vector<TPagedBox> FPagedBoxes;
    mutable std::optional<std::pair<int, QSizeF>> FPagedPartsLayout; ///< The revision and page of that layout.

    bool FHasFootnotes = false;
    /// Some paragraph of the body keeps with the next one, keeps its lines together or leaves no single line alone,
    /// which Qt's layout knows nothing of: the same walk moves it on.
    bool FHasKeepRules = false;
    /// Some section starts on an odd or an even page, before which the same walk puts in an empty page where the
    /// number would be of the other kind.
    bool FHasPageKindStarts = false;
    bool FHasNoteBreaks = false;
    int FAnchorMoves = 0;         ///< Of boxes set before another paragraph than their own.
    bool FAreNotesInFlow = false; ///< Their blocks are shown; on pages they are hidden.
    bool FIsPlacingNotes = false;
    std::vector<QTextCursor*> FKeptCursors;
    std::unique_ptr<TRichDocument> FFootnotes;
    /// Of each page, the part of the footnotes that it shows: from and to, down the notes.
    std::vector<std::pair<double, double>> FNoteParts;
    int FNotePages = 0;                                 ///< Up to the last page that shows footnotes.
    std::optional<std::pair<int, QSizeF>> FNotesLayout; ///< The revision and page that the notes were placed for.

    struct TSectionPaper {
        QSizeF Paper;                       ///< In layout units.
        QMarginsF Body;                     ///< Around the text on that paper.
        QMarginsF FirstBody;                ///< On the section's first page.
        TTextFlow Flow = TTextFlow::Across; ///< Where it is not across, the paper is turned for the layout.
    };
    std::vector<TSectionPaper> FSectionPapers; ///< Of each section, where they differ; empty otherwise.
    QSizeF FLayoutPage;
    bool FHasSectionInsets = false;
};

/// Gives access to a document's pages while it lives, however the document is being shown.
class TPagination {
public:
    /// A document without paper of its own is laid out on `paper`, in twips, where its margins leave room for text
    /// there; it gets its usual page back afterwards.
    explicit TPagination(TRichDocument& document, QSize paper = {});
    ~TPagination();

    /// Lays out all pages, which PageCount otherwise does without a sign of life. False when it was cancelled.
    bool Complete(const TDocumentProgress& progress) const {
        return FDocument.LayOutUpTo(FDocument.characterCount(), progress);
    }

    int PageCount() const { return FDocument.PagesWithNotes(); }

    /// In layout units.
    QSizeF PaperSize() const { return FDocument.PaperSize(); }
    /// The paper of a page, counted from 0, in layout units.
    QSizeF PaperOf(int page) const { return FDocument.PaperOf(page); }
    /// Whether the sections' pages differ in paper.
    bool HasSectionPapers() const { return FDocument.HasSectionPapers(); }

    /// Paints a page, counted from 0, as large as it fits into `target`.
    void PaintPage(QPainter& painter, int page, const QRectF& target) const;

private:
    /// The pages of a document that the user has edited come from a copy, since the footnotes would otherwise have to
    /// stand after the text and no paragraph could be kept together.
    std::unique_ptr<TRichDocument> FCopy;
    TRichDocument& FDocument;
    QSize FKeptPaper;
};
