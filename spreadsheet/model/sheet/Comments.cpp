#include "spreadsheet/model/sheet/Comments.h"

#include <algorithm>

QString TXc12Comment::PlainTextNoAuthor() const {
    return !Author.isEmpty() && Text.startsWith(Author + u':') ? Text.mid(Author.size() + 1) : Text;
}

void TXc12Comment::SetPlainText(const QString& text) {
    Text = text;
    FontRuns.clear();
    PhoneticRuns.clear();
}

const TXc12Comment* TXc12Comments::Find(int col, int row) const {
    const auto found = std::ranges::find_if(
        *this, [&](const TXc12Comment& comment) { return comment.Col == col && comment.Row == row; });
    return found == end() ? nullptr : &*found;
}

TXc12Comment* TXc12Comments::Find(int col, int row) {
    return const_cast<TXc12Comment*>(std::as_const(*this).Find(col, row));
}

void TXc12Comments::Delete(const TXLSCellArea& area) {
    std::erase_if(*this, [&](const TXc12Comment& comment) { return area.Contains(comment.Col, comment.Row); });
}

void TXc12Comments::Move(const TXLSCellArea& source, int deltaCol, int deltaRow) {
    std::erase_if(*this, [&](const TXc12Comment& comment) {
        if (source.Contains(comment.Col, comment.Row))
            return !ValidCellRef(comment.Col + deltaCol, comment.Row + deltaRow);
        return source.Shifted(deltaCol, deltaRow).Contains(comment.Col, comment.Row);
    });
    for (TXc12Comment& comment : *this) {
        if (source.Contains(comment.Col, comment.Row)) {
            comment.Col += deltaCol;
            comment.Row += deltaRow;
        }
    }
}
