#pragma once

#include "base/Errors.h"

#include <QImage>
#include <atomic>
#include <memory>
#include <vector>

constexpr double PointsPerInch = 72;

/// The password is missing or wrong.
class EPdfPassword : public EError {
public:
    EPdfPassword() : EError("The document needs a password.") {}
};

/// A page's text in reading order, its lines ended by '\n'.
struct TPdfPageText {
    QString Text;
    std::vector<QRectF> Boxes; ///< Where each unit of Text lies, in points.
};

/// An open PDF file, for one thread at a time. Pages count from 0; a damaged page is an empty one.
class IPdfDocument {
public:
    virtual ~IPdfDocument() = default;

    /// The same document for another thread.
    virtual std::unique_ptr<IPdfDocument> OpenAgain() const = 0;

    virtual int PageCount() const = 0;
    virtual bool CanCopy() const = 0;

    /// An entry of the document information dictionary, such as "Author".
    virtual QString Info(const QString& key) const = 0;

    /// In points; never empty.
    virtual QSizeF PageSize(int page) const = 0;
    virtual TPdfPageText PageText(int page) const = 0;

    /// The pixels in `area` of the page, turned clockwise by `quarterTurns` and drawn at `dpi`. Null when that fails.
    /// Setting `abort` ends the drawing early.
    virtual QImage Render(int page, double dpi, int quarterTurns, const QRect& area,
                          const std::atomic<bool>* abort = nullptr) const = 0;
};

/// Throws EPdfPassword, or another EError when the file cannot be read or has no pages.
std::unique_ptr<IPdfDocument> OpenPdfDocument(const QString& filePath, const QString& password = {});

/// A whole page, or `part` of it in points, at `dpi`, or coarser where the picture would be enormous.
QImage RenderPdfPage(const IPdfDocument& document, int page, double dpi, int quarterTurns, const QRectF& part = {});
