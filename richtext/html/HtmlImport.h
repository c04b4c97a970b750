#pragma once

#include "base/Bytes.h"

#include <QTextCursor>

/// Inserts HTML at the cursor, which ends up behind it.
void InsertHtml(QTextCursor& cursor, const QString& html);

/// The text of an HTML file, by its byte-order mark or the character set that it declares.
QString DecodeHtml(TBytes bytes);
