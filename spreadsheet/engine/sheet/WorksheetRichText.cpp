// Where the worksheet's cells meet RTF, simple tags and text documents.

#include "base/MappedFile.h"
#include "spreadsheet/engine/Fonts.h"
#include "spreadsheet/engine/Workbook.h"
#include "spreadsheet/engine/text/CellRtf.h"

#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr qsizetype MaxRichTextLength = 32766;

} // namespace

void TXLSWorksheet::RichTextCell(int col, int row, const TXLSRichText& text) {
    if (text.Text.size() > MaxRichTextLength)
        throw EError("Rich text string to long.");
    const int style = BeginChange(col, row);
    MMUCells().StoreString(col, row, style, FOwner.Manager().SST.AddFormattedString(text.Text, text.FontRuns));
}

QByteArray TXLSWorksheet::GetAsRichText(int col, int row) const {
    return MMUCells().FindCell(col, row) ? TXLSRTFWriter(MakeFormattedText(col, row), Styles()).RTF() : QByteArray();
}

void TXLSWorksheet::SetAsRichText(int col, int row, const QByteArray& rtf) {
    RichTextLoadFromStream(col, row, AsText(AsBytes(rtf)), true);
}

void TXLSWorksheet::RichTextLoadFromStream(int col, int row, std::string_view rtf, bool allText) {
    TRTFReader reader(Styles());
    reader.IncludeAllText = allText;
    reader.LoadFromStream(rtf);
    RichTextCell(col, row, reader);
}

void TXLSWorksheet::RichTextLoadFromFile(int col, int row, const QString& filename, bool allText) {
    RichTextLoadFromStream(col, row, AsText(TMappedFile(filename).Bytes()), allText);
}

void TXLSWorksheet::SetAsSimpleTags(int col, int row, const QString& text) {
    RichTextCell(col, row, FromSimpleTags(text, FOwner.Manager()));
}

void TXLSWorksheet::CopyToRichEdit(int col, int row, QTextDocument& document) const {
    document.clear();
    QTextCursor cursor(&document);
    for (const TXLSFormattedTextItem& item : MakeFormattedText(col, row)) {
        const TXc12Font& font = Styles().Fonts[item.Font];
        QTextCharFormat format;
        format.setFont(ToQFont(font, FOwner.PixelsPerInch()));
        format.setForeground(QColor(Styles().Palette.Xc12ColorToRRGGBB(font.Color)));
        cursor.insertText(item.Text, format);
    }
}
