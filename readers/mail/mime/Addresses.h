#pragma once

#include <QString>
#include <vector>

/// A sender or recipient. Either half may be empty.
struct TMailbox {
    QString Name;
    QString Address;

    /// As a header line shows it: `"Doe, Jo" <jo@example.org>`.
    QString ToText() const;
};

/// Splits an address list (RFC 5322 3.4) at the `separators` that stand outside quotes, comments and brackets.
/// Groups are flattened, and encoded words are left as they are. Nothing is refused.
std::vector<TMailbox> ParseMailboxes(const QString& text, QStringView separators = u",;");

/// The text between double quotes, with those inside it escaped.
QString Quoted(QString text);
