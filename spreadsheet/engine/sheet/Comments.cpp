#include "spreadsheet/engine/sheet/Comments.h"

#include "spreadsheet/engine/Workbook.h"

TXc12Comment& TXLSComments::Add(int col, int row, const QString& text) const {
    TXc12Comments& comments = FSheet.Xc12Sheet().Comments;
    comments.Delete(TXLSCellArea::OfCell(col, row));
    TXc12Comment comment{.Col = col, .Row = row, .Text = text, .Author = DefaultAuthor};
    int plainFrom = 0;
    if (!DefaultAuthor.isEmpty()) {
        comment.Text = DefaultAuthor + ":\r" + text;
        comment.FontRuns.push_back({0, FSheet.Styles().MakeCommentFont(true)});
        plainFrom = int(DefaultAuthor.size()) + 1;
    }
    comment.FontRuns.push_back({plainFrom, FSheet.Styles().MakeCommentFont(false)});
    return comments.emplace_back(std::move(comment));
}

TXc12Comment& TXLSComments::SetAsSimpleTags(int col, int row, const QString& text) const {
    const QString heading =
        DefaultAuthor.isEmpty() ? QString() : "<b>" + QString(DefaultAuthor).replace(u'<', "<>") + ":\r</b>";
    const TXLSRichText rich = FromSimpleTags(heading + text, FSheet.Workbook().Manager());
    TXc12Comment& comment = Add(col, row, {});
    comment.Text = rich.Text;
    comment.FontRuns = rich.FontRuns;
    return comment;
}

TXc12Comment& TXLSComments::Add(int col, int row, const QString& text, const QString& author) {
    DefaultAuthor = author;
    return Add(col, row, text);
}

QString TXLSComments::GetAsPlainText(int col, int row) const {
    const TXc12Comment* comment = FSheet.Xc12Sheet().Comments.Find(col, row);
    return comment ? comment->Text : QString();
}
