#include "richtext/DocumentFormats.h"

#include "base/CodePages.h"
#include "base/Errors.h"
#include "base/ZipReader.h"
#include "richtext/doc/DocReader.h"
#include "richtext/doc/DocWriter.h"
#include "richtext/docx/DocxReader.h"
#include "richtext/docx/DocxWriter.h"
#include "richtext/html/HtmlImport.h"
#include "richtext/html/HtmlWriter.h"
#include "richtext/rtf/RtfReader.h"
#include "richtext/rtf/RtfWriter.h"

#include <QBuffer>
#include <QPdfWriter>

namespace {

QByteArray WritePdf(TRichDocument& document) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setResolution(TRichDocument::LayoutDpi);
    pdf.setPageSize(
        QPageSize(QSizeF(document.Page().Size) / TwipsPerPoint, QPageSize::Point, {}, QPageSize::ExactMatch));
    pdf.setPageMargins({});
    QPainter painter;
    if (!painter.begin(&pdf))
        throw EError("The PDF document could not be created.");
    const TPagination pages(document);
    for (int page = 0; page < pages.PageCount(); ++page) {
        if (page > 0)
            pdf.newPage();
        pages.PaintPage(painter, page, {{}, document.PaperSize()});
    }
    painter.end();
    return buffer.data();
}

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

QByteArray WriteDocument(TRichDocument& document, TDocumentFormat format) {
    switch (format) {
    case TDocumentFormat::Html:
        return WriteHtml(document.Model());
    case TDocumentFormat::Rtf:
        return WriteRtf(document.Model());
    case TDocumentFormat::Doc:
        return WriteDoc(document.Model());
    case TDocumentFormat::Docx:
        return WriteDocx(document.Model());
    case TDocumentFormat::Pdf:
        return WritePdf(document);
    default:
        return document.PlainText().toUtf8();
    }
}
