#pragma once

#include "base/Bytes.h"
#include "platform/pdf/PdfDocument.h"

#include <functional>
#include <optional>

class QPrinter;

/// Told how many pages are done; returns false to cancel.
using TPageProgress = std::function<bool(int pagesDone)>;

/// Opens a PDF file, or the preview in an iWork package, read from `package` where the caller has mapped it.
/// `askPassword` is told whether a password was refused, and gives the next one to try, or nothing to give up.
/// Throws EError.
std::unique_ptr<IPdfDocument> LoadPdf(const QString& filePath,
                                      const std::function<std::optional<QString>(bool refused)>& askPassword,
                                      std::optional<TBytes> package = std::nullopt);

/// Writes each page's text and a line break, as UTF-8, into a .txt file. False when cancelled. Throws EError.
bool SavePdfText(const IPdfDocument& document, const QString& path, const TPageProgress& progress);

/// Throws EError.
void SavePageAsJpeg(const QImage& page, const QString& path);

/// In points, the way the page is turned.
QSizeF PdfPaper(const IPdfDocument& document, int page, int quarterTurns);

/// Prints the printer's range of pages, copy after copy, each fitted to the printable area: of the printer's paper, or
/// with `onOwnPaper` of paper the size of the page. False when the printer fails.
bool PrintPdf(const IPdfDocument& document, int quarterTurns, QPrinter& printer, const TPageProgress& progress,
              bool onOwnPaper = false);
