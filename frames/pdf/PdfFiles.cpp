#include "frames/pdf/PdfFiles.h"

#include "base/AtomicFile.h"
#include "base/MappedFile.h"
#include "base/Paths.h"
#include "base/ZipReader.h"
#include "services/FileDialogs.h"
#include "services/Printing.h"

#include <QImageWriter>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

constexpr int JpegQuality = 95;
constexpr double PrintDpi = 300;

void PrintPage(QPainter& painter, const QRectF& paper, const IPdfDocument& document, int page, int quarterTurns) {
    QSizeF size = document.PageSize(page);
    if (quarterTurns % 2)
        size.transpose();
    // A wide page goes sideways on upright paper, and the other way round.
    if ((size.width() > size.height()) != (paper.width() > paper.height())) {
        quarterTurns += 3;
        size.transpose();
    }
    QRectF place({}, size.scaled(paper.size(), Qt::KeepAspectRatio));
    place.moveCenter(paper.center());
    const double enlargement = place.width() / painter.device()->logicalDpiX() * PointsPerInch / size.width();
    painter.drawImage(place, RenderPdfPage(document, page, PrintDpi * enlargement, quarterTurns));
}

} // namespace

std::unique_ptr<IPdfDocument> LoadPdf(const QString& filePath,
                                      const std::function<std::optional<QString>(bool)>& askPassword,
                                      std::optional<TBytes> package) {
    // An open document keeps hold of its file, so the private folder need not outlast the loading.
    std::optional<QTemporaryDir> previewFolder;
    QString path = filePath;
    if (const QString extension = LowerFileExt(filePath); extension == u".pages" || extension == u".key") {
        std::optional<TMappedFile> mapped;
        const QByteArray preview = TZipReader(package ? *package : mapped.emplace(filePath).Bytes())
                                       .Read(QStringLiteral("QuickLook/Preview.pdf"));
        if (!previewFolder.emplace().isValid())
            throw EFileError(previewFolder->errorString());
        path = previewFolder->filePath("Preview.pdf");
        SaveFile(path, preview);
    }
    for (std::optional<QString> password;;) {
        try {
            return OpenPdfDocument(path, password.value_or(QString()));
        } catch (const EPdfPassword&) {
            password = askPassword(password.has_value());
            if (!password)
                throw;
        }
    }
}

bool SavePdfText(const IPdfDocument& document, const QString& path, const TPageProgress& progress) {
    if (LowerFileExt(path) != u".txt")
        ThrowNoWriter(path);
    TAtomicFile file(path);
    for (int page = 0; page < document.PageCount(); ++page) {
        if (!progress(page))
            return false;
        QString text = document.PageText(page).Text;
        if (!text.endsWith(u'\n'))
            text += u'\n';
        file.Write(text.toUtf8().replace("\n", "\r\n"));
    }
    file.Commit();
    return true;
}

void SavePageAsJpeg(const QImage& page, const QString& path) {
    TAtomicFile file(path);
    QImageWriter writer(&file.Device(), "jpeg");
    writer.setQuality(JpegQuality);
    if (!writer.write(page))
        throw EFileError(writer.errorString());
    file.Commit();
}

QSizeF PdfPaper(const IPdfDocument& document, int page, int quarterTurns) {
    const QSizeF size = document.PageSize(page);
    return quarterTurns % 2 ? size.transposed() : size;
}

bool PrintPdf(const IPdfDocument& document, int quarterTurns, QPrinter& printer, const TPageProgress& progress,
              bool onOwnPaper) {
    const std::vector<int> pages = WantedPages(printer, document.PageCount());
    const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Point);
    const auto takePaperOf = [&](int page) {
        if (onOwnPaper)
            printer.setPageLayout(PaperLayout(PdfPaper(document, page, quarterTurns), margins));
    };
    if (pages.empty())
        return false;
    takePaperOf(pages.front());
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const int copies = CopiesToSend(printer);
    for (int done = 0; done < copies * std::ssize(pages); ++done) {
        if (!progress(done)) {
            printer.abort();
            return true;
        }
        const int page = pages[done % pages.size()];
        if (done > 0) {
            takePaperOf(page);
            if (!printer.newPage())
                return false;
        }
        PrintPage(painter, QRectF({}, printer.pageRect(QPrinter::DevicePixel).size()), document, page, quarterTurns);
    }
    return painter.end();
}
