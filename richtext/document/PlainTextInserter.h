#pragma once

#include <QTextCursor>

/// Inserts plain text, with line ends of any kind, in the given format. Throws EFormatError when it has more lines
/// than a document can be high.
void InsertPlainText(QTextCursor& cursor, QString text, const QTextCharFormat& format);
