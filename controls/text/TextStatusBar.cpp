#include "controls/text/TextStatusBar.h"

#include "richtext/document/TextFormats.h"
#include "services/LocalizedTexts.h"

#include <QTextBlock>
#include <QTextLayout>

namespace {

void Show(QLabel& label, int caption, const QString& value) {
    label.setText(GetLocalizedString(caption) + u' ' + value);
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
    : TToolStrip(parent, Qt::TopEdge), FControl(control), FPage(new QLabel), FSection(new QLabel), FLine(new QLabel),
      FColumn(new QLabel) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    Row()->addSpacing(4);
    for (QLabel* label : {FPage, FSection, FLine, FColumn}) {
        Row()->addWidget(label);
        AddSeparator();
    }
    Row()->addStretch();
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
    ShowPage();
    Show(*FSection, 369, QString::number(SectionOf(block)));
    Show(*FLine, 367, QString::number(linesAbove + 1));
    Show(*FColumn, 366, QString::number(cursor.positionInBlock() - (line.isValid() ? line.textStart() : 0) + 1));
}

void TTextStatusBar::ShowPage() {
    Show(*FPage, 368,
         QStringLiteral("%1/%2").arg(FCaretPage + 1).arg(std::max(FControl.KnownPageCount(), FCaretPage + 1)));
}
