#include "controls/text/TextStatusBar.h"

#include "richtext/document/ListLabels.h"
#include "richtext/document/TextFormats.h"
#include "services/LocalizedTexts.h"

#include <QLabel>
#include <QTextBlock>
#include <QTextLayout>

namespace {

constexpr int FieldGap = 9;

QString Field(int caption, const QString& value) {
    return GetLocalizedString(caption) + u' ' + value;
}

int SectionOf(QTextBlock block) {
    int section = 1;
    for (; block.isValid(); block = block.previous())
        section += block.blockFormat().boolProperty(TextProperty::StartsSection);
    return section;
}

/// The lines that lie between the top of the page and the caret's line. Those beside it in a table do not count.
int LinesAbove(QTextBlock block, double caretTop, double pageTop) {
    const QAbstractTextDocumentLayout& layout = *block.document()->documentLayout();
    int count = 0;
    for (double above = caretTop; block.isValid(); block = block.previous()) {
        // The layout's empty line in front of a paragraph, which keeps the space above it, is no line of the text.
        if (block.length() == 1 && block.next().blockFormat().boolProperty(TextProperty::JoinsPrevious))
            continue;
        const double blockTop = layout.blockBoundingRect(block).top();
        for (int i = block.layout()->lineCount() - 1; i >= 0; --i) {
            const double top = blockTop + block.layout()->lineAt(i).y();
            if (top < pageTop)
                return count;
            count += top < above;
            above = std::min(above, top);
        }
    }
    return count;
}

} // namespace

TTextStatusBar::TTextStatusBar(TTextControl& control, QWidget* parent)
    : TToolStrip(parent, Qt::TopEdge), FControl(control) {
    for (QLabel** field : {&FPage, &FSection, &FLine, &FColumn}) {
        // As wide as its text, so that the row goes on in a further line before a field is cut.
        *field = new QLabel;
        (*field)->setTextFormat(Qt::PlainText);
        (*field)->setContentsMargins(0, 0, FieldGap, 0);
        Row()->addWidget(*field);
        Row()->AllowBreak();
    }
    // What a frame adds lies at the right end.
    Row()->addStretch(1);
    connect(&control.Editor(), &TTextEditor::CursorChanged, this, &TTextStatusBar::ShowPlace);
    connect(&control, &TPageView::ViewChanged, this, &TTextStatusBar::ShowPage);
    connect(&control, &TPageView::ViewModeChanged, this, &TTextStatusBar::ShowPlace);
}

void TTextStatusBar::ShowPlace() {
    const QTextCursor& cursor = FControl.Editor().Cursor();
    const QTextBlock block = cursor.block();
    const double top = FControl.CaretRect().top();
    const QTextLine line = block.layout()->lineForTextPosition(cursor.positionInBlock());
    FCaretPage = FControl.PageAt(top);
    const int linesAbove = FControl.ViewMode() == TViewMode::Page
                               ? LinesAbove(block, top, FCaretPage * FControl.Document().PaperSize().height())
                               : block.firstLineNumber() + (line.isValid() ? line.lineNumber() : 0);
    // A list's number is not part of the text, so its line is counted from where the text begins.
    const int lineStart = std::max(line.isValid() ? line.textStart() : 0, LabelLength(block));
    const int column = std::max(cursor.positionInBlock() - lineStart, 0);
    FSection->setText(Field(369, QString::number(SectionOf(block))));
    FLine->setText(Field(367, QString::number(linesAbove + 1)));
    FColumn->setText(Field(366, QString::number(column + 1)));
    ShowPage();
}

void TTextStatusBar::ShowPage() {
    // The normal view lays the text out without pages, so it cannot say on which one the caret is.
    const bool hasPages = FControl.ViewMode() == TViewMode::Page;
    FPage->setVisible(hasPages);
    if (!hasPages)
        return;
    const QString page =
        QStringLiteral("%1/%2").arg(FCaretPage + 1).arg(std::max(FControl.KnownPageCount(), FCaretPage + 1));
    FPage->setText(Field(368, page));
}
