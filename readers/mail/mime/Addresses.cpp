#include "readers/mail/mime/Addresses.h"

#include <algorithm>

namespace {

/// Consumes what stands between the delimiter at `position` and its counterpart, and returns it without escapes.
QString ReadEnclosed(const QString& text, qsizetype& position, QChar close) {
    const QChar open = text[position];
    QString content;
    for (int depth = 1; ++position < text.size(); content += text[position]) {
        if (text[position] == u'\\' && position + 1 < text.size() && open != u'<')
            ++position;
        else if (text[position] == close && --depth == 0)
            break;
        else if (text[position] == open)
            ++depth;
    }
    return content;
}

struct TMailboxPieces {
    QString Words;
    QString Comment;
    QString Bracketed;

    TMailbox ToMailbox() const {
        const QString words = Words.simplified();
        if (Bracketed.isEmpty() && words.contains(u'@'))
            return {Comment.simplified(), words};
        const QString comment = Comment.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(Comment);
        return {(words + comment).simplified(), Bracketed.trimmed()};
    }
};

} // namespace

QString TMailbox::ToText() const {
    if (Name.isEmpty() || Address.isEmpty())
        return Name + Address;
    const bool needsQuotes = std::ranges::any_of(Name, [](QChar c) { return QStringView(u" .,:;<\"").contains(c); });
    return QStringLiteral("%1 <%2>").arg(needsQuotes ? Quoted(Name) : Name, Address);
}

std::vector<TMailbox> ParseMailboxes(const QString& text, QStringView separators) {
    std::vector<TMailbox> mailboxes;
    TMailboxPieces pieces;
    QString emptyGroup;
    const auto finish = [&] {
        TMailbox mailbox = std::exchange(pieces, {}).ToMailbox();
        if (mailbox.ToText().isEmpty())
            mailbox.Name = emptyGroup;
        if (!mailbox.ToText().isEmpty())
            mailboxes.push_back(mailbox);
        emptyGroup.clear();
    };
    const qsizetype lastSemicolon = text.lastIndexOf(u';');
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'"')
            pieces.Words += ReadEnclosed(text, i, u'"');
        else if (text[i] == u'(')
            pieces.Comment += ReadEnclosed(text, i, u')');
        else if (text[i] == u'<')
            pieces.Bracketed = ReadEnclosed(text, i, u'>');
        else if (text[i] == u':' && i < lastSemicolon)
            emptyGroup = std::exchange(pieces, {}).Words.simplified();
        else if (separators.contains(text[i]))
            finish();
        else
            pieces.Words += text[i];
    }
    finish();
    return mailboxes;
}

QString Quoted(QString text) {
    return u'"' + text.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\"")) + u'"';
}
