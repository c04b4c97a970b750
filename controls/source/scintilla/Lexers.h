#pragma once

class QObject;
class QString;
class QsciLexer;

/// The lexer for files with that extension; null for plain text.
QsciLexer* CreateLexer(const QString& extension, QObject* parent);
