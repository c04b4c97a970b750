#include "richtext/DocumentFormats.h"

#include "base/CodePages.h"
#include "base/Errors.h"
#include "base/ZipReader.h"
#include "richtext/doc/DocReader.h"
#include "richtext/doc/DocWriter.h"
#include "richtext/document/StoryExtractor.h"
#include "richtext/docx/DocxReader.h"
#include "richtext/docx/DocxWriter.h"
#include "richtext/html/HtmlImport.h"
#include "richtext/html/HtmlWriter.h"
#include "richtext/model/ObjectStorage.h"
#include "richtext/model/Picture.h"
#include "richtext/rtf/RtfReader.h"
#include "richtext/rtf/RtfWriter.h"

#include <QBuffer>
#include <QPdfWriter>

namespace {

bool IsHtml(TBytes bytes) {
    constexpr size_t HeadSize = 2048;
    const QString head = DecodeTextFile(bytes.first(std::min(bytes.size(), HeadSize))).trimmed().toLower();
    return head.startsWith(u'<') &&
           std::ranges::any_of(std::array{u"<html", u"<!doctype html", u"<body", u"<table", u"<p>", u"<div"},
                               [&](QStringView tag) { return head.contains(tag); });
}

} // namespace

TDocumentFormat DetectDocumentFormat(TBytes bytes) {
    if (IsRtf(bytes))
        return TDocumentFormat::Rtf;
    if (TZipReader::HasSignature(bytes))
        return TDocumentFormat::Docx;
    if (IsDoc(bytes))
        return TDocumentFormat::Doc;
    if (IsHtml(bytes))
        return TDocumentFormat::Html;
    throw EFormatError("The file is not a document of a known format.");
}

void AppendDocument(TRichDocument& document, TBytes bytes, TDocumentFormat format) {
    switch (format) {
    case TDocumentFormat::Text:
        return document.AppendText(DecodeTextFile(bytes));
    case TDocumentFormat::Html:
        return document.AppendHtml(DecodeHtml(bytes));
    case TDocumentFormat::Rtf:
        return document.AppendModel(ReadRtf(bytes));
    case TDocumentFormat::Doc:
        return document.AppendModel(ReadDoc(bytes));
    case TDocumentFormat::Docx:
        return document.AppendModel(ReadDocx(bytes));
    default:
        throw EFormatError("Documents of this format cannot be read.");
    }
}

std::optional<QByteArray> WritePdf(TRichDocument& document, const TDocumentProgress& progress) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setResolution(TRichDocument::LayoutDpi);
    constexpr double PointsPerInch = 72;
    // Each page on the paper of its section, upright or turned.
    const auto setPaper = [&](QSizeF units) {
        const QSizeF points = units / TRichDocument::LayoutDpi * PointsPerInch;
        const bool isWide = points.width() > points.height();
        pdf.setPageLayout(
            QPageLayout(QPageSize(isWide ? points.transposed() : points, QPageSize::Point, {}, QPageSize::ExactMatch),
                        isWide ? QPageLayout::Landscape : QPageLayout::Portrait, {}, QPageLayout::Point));
    };
    const TPagination pages(document);
    setPaper(pages.PaperOf(0));
    QPainter painter;
    if (!painter.begin(&pdf))
        throw EError("The PDF document could not be created.");
    // Laying the pages out and painting them take about half of the time each.
    const auto goesOn = [&](int percent) { return !progress || progress(percent); };
    if (!pages.Complete([&](int percent) { return goesOn(percent / 2); }))
        return std::nullopt;
    for (int page = 0; page < pages.PageCount(); ++page) {
        if (!goesOn(50 + page * 50 / pages.PageCount()))
            return std::nullopt;
        if (page > 0) {
            if (pages.PaperOf(page) != pages.PaperOf(page - 1))
                setPaper(pages.PaperOf(page));
            pdf.newPage();
        }
        pages.PaintPage(painter, page, {{}, pages.PaperOf(page)});
    }
    painter.end();
    return buffer.data();
}

QByteArray WriteModel(const TDocumentModel& model, TDocumentFormat format) {
    switch (format) {
    case TDocumentFormat::Html:
        return WriteHtml(model);
    case TDocumentFormat::Rtf:
        return WriteRtf(model);
    case TDocumentFormat::Doc:
        return WriteDoc(model);
    case TDocumentFormat::Docx:
        return WriteDocx(model);
    default:
        return StoryText(model.Body).toUtf8();
    }
}

namespace {

/// Beside the bits of TDocumentFeature: an embedded object whose data no storage of the binary formats can hold, as
/// a linked one.
constexpr unsigned WithoutStorage = 1U << 31;

/// Adds what the story holds to `found`, a set of bits of TDocumentFeature.
void FindFeatures(const TStory& story, unsigned& found) {
    const auto add = [&](TDocumentFeature feature) { found |= 1U << int(feature); };
    for (const TStoryBlock& block : story) {
        if (const TStoryTable* table = block.Table()) {
            for (const TStoryRow& row : table->Rows)
                for (const TStoryCell& cell : row.Cells)
                    FindFeatures(cell.Content, found);
            continue;
        }
        const TParagraph& paragraph = std::get<TParagraph>(block);
        const auto addMarks = [&](const TCharStyle& style) {
            for (const auto& mark : style.Marks) {
                // By TTextMark::TKind.
                constexpr TDocumentFeature Features[] = {TDocumentFeature::Bookmarks, TDocumentFeature::Comments,
                                                         TDocumentFeature::ContentControls, TDocumentFeature::Fields};
                add(Features[int(mark->Kind)]);
            }
        };
        for (const TStoryRun& run : paragraph.Runs) {
            if (!run.Style.Fields.empty())
                add(TDocumentFeature::Fields);
            if (run.Picture && run.Picture->IsChart())
                add(TDocumentFeature::Charts);
            if (run.Picture && run.Picture->Object()) {
                add(TDocumentFeature::EmbeddedObjects);
                if (!ObjectStorageOf(*run.Picture->Object()))
                    found |= WithoutStorage;
            }
            addMarks(run.Style);
        }
        // The empty ranges after the last text stand at the paragraph's mark.
        addMarks(paragraph.MarkStyle);
    }
}

bool HoldsComments(const TStory& story) {
    unsigned found = 0;
    FindFeatures(story, found);
    return found & 1U << int(TDocumentFeature::Comments);
}

/// Whether a text box that floats in the story, which the binary Word format keeps as a shape with a story of its
/// own, holds a comment.
bool HasCommentsInBoxes(const TStory& story) {
    for (const TStoryBlock& block : story)
        if (const TStoryTable* table = block.Table())
            for (const TStoryRow& row : table->Rows)
                for (const TStoryCell& cell : row.Cells)
                    if (IsFloatingBox(*table) && !table->Place.FitsWidth ? HoldsComments(cell.Content)
                                                                         : HasCommentsInBoxes(cell.Content))
                        return true;
    return false;
}

/// The binary Word format keeps the comments of the main text only: none of the notes, headers, footers or text
/// boxes.
bool HasCommentsOutsideMainText(const TDocumentModel& model, const std::vector<const TSectionSetup*>& sections) {
    const TFootnotes notes(model.Body);
    for (const auto* kind : {&notes.Notes, &notes.Endnotes})
        for (const auto& [number, note] : *kind)
            if (HoldsComments(note))
                return true;
    for (const TSectionSetup* section : sections)
        for (const TStory* story : {&section->Header, &section->Footer, &section->FirstHeader, &section->FirstFooter,
                                    &section->EvenHeader, &section->EvenFooter})
            if (HoldsComments(*story))
                return true;
    return HasCommentsInBoxes(notes.Body);
}

/// The features that each format keeps, as bits of TDocumentFeature.
unsigned KeptFeatures(TDocumentFormat format) {
    const auto bit = [](TDocumentFeature feature) { return 1U << int(feature); };
    switch (format) {
    case TDocumentFormat::Docx:
    case TDocumentFormat::Pdf:
        return ~0U;
    case TDocumentFormat::Rtf:
        return bit(TDocumentFeature::Comments) | bit(TDocumentFeature::Bookmarks) | bit(TDocumentFeature::Fields) |
               bit(TDocumentFeature::CustomProperties) | bit(TDocumentFeature::EmbeddedObjects);
    case TDocumentFormat::Doc:
        return bit(TDocumentFeature::Comments) | bit(TDocumentFeature::Fields) | bit(TDocumentFeature::Bookmarks) |
               bit(TDocumentFeature::CustomProperties) | bit(TDocumentFeature::EmbeddedObjects);
    default:
        return 0;
    }
}

} // namespace

std::vector<TDocumentFeature> LostOnSaving(const TDocumentModel& model, TDocumentFormat format) {
    unsigned found = 0;
    FindFeatures(model.Body, found);
    std::vector<const TSectionSetup*> sections = {&model.Page};
    for (const TSectionSetup& section : model.Page.LaterSections)
        sections.push_back(&section);
    for (const TSectionSetup* section : sections)
        for (const TStory* story : {&section->Header, &section->Footer, &section->FirstHeader, &section->FirstFooter,
                                    &section->EvenHeader, &section->EvenFooter})
            FindFeatures(*story, found);
    if (!model.CustomProperties.empty())
        found |= 1U << int(TDocumentFeature::CustomProperties);
    // RTF and the binary Word format keep each embedded object whose data a storage holds.
    const bool losesObject =
        (format == TDocumentFormat::Rtf || format == TDocumentFormat::Doc) && (found & WithoutStorage);
    found &= ~KeptFeatures(format);
    if (losesObject)
        found |= 1U << int(TDocumentFeature::EmbeddedObjects);
    if (format == TDocumentFormat::Doc && HasCommentsOutsideMainText(model, sections))
        found |= 1U << int(TDocumentFeature::Comments);
    std::vector<TDocumentFeature> lost;
    for (int feature = 0; feature <= int(TDocumentFeature::EmbeddedObjects); ++feature)
        if (found & (1U << feature))
            lost.push_back(TDocumentFeature(feature));
    return lost;
}

bool KeepsExtent(TDocumentFormat format) {
    return format == TDocumentFormat::Rtf || format == TDocumentFormat::Doc || format == TDocumentFormat::Docx;
}

QByteArray WriteDocument(TRichDocument& document, TDocumentFormat format) {
    if (format == TDocumentFormat::Pdf)
        return *WritePdf(document, {});
    if (KeepsExtent(format))
        document.CountExtent({});
    return WriteModel(document.Model(), format);
}
