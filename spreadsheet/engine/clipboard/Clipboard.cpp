#include "spreadsheet/engine/clipboard/Clipboard.h"

#include "spreadsheet/engine/Workbook.h"
#include "spreadsheet/engine/clipboard/ClipboardReaders.h"
#include "spreadsheet/model/Lookup.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

/// The name under which a format is known on Windows. Programs offer it as it is, or as the quoted parameter of a
/// MIME type.
QString RegisteredName(const QString& format) {
    return format.endsWith(u'"') ? format.section(u'"', -2, -2) : format;
}

} // namespace

void TXLSClipboard::PasteFromClipboard(int sheet, int col, int row) const {
    if (const QMimeData* data = QGuiApplication::clipboard()->mimeData())
        Paste(*data, sheet, col, row);
}

void TXLSClipboard::Paste(const QMimeData& data, int sheet, int col, int row) const {
    TXLSWorksheet& target = FWorkbook[sheet];
    for (const QString& format : data.formats()) {
        if (format.section(u';', 0, 0) == u"text/plain")
            return TXLSTextClipboard(target, col, row).Read(data.text());
        if (SameText(RegisteredName(format), u"BIFF8"))
            return TXLSBIFF8Clipboard(target, col, row).Read(AsBytes(data.data(format)));
        if (SameText(RegisteredName(format), u"BIFF12"))
            return TXLSBIFF12Clipboard(target, col, row).Read(AsBytes(data.data(format)));
    }
}
