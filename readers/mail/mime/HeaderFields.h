#pragma once

#include "base/Bytes.h"

#include <QDateTime>
#include <QMap>
#include <functional>
#include <vector>

/// Turns bytes in a named character set, or in an unnamed one, into text.
using TCharsetDecoder = std::function<QString(TBytes bytes, const QString& charset)>;

/// Takes the next line off `text`, with its CR, LF or CR LF, and returns it without that.
std::string_view TakeLine(std::string_view& text);

/// The header of a message or of one of its parts.
class THeaderBlock {
public:
    struct TField {
        QByteArray Name;
        QByteArray Value; ///< Unfolded and trimmed.
    };

    /// Takes the header, and the empty line after it, off the front of `entity`.
    explicit THeaderBlock(std::string_view& entity);

    const std::vector<TField>& Fields() const { return FFields; }

    /// The first field of that name in any letter case; empty when there is none.
    QByteArray Value(const char* name) const;

private:
    std::vector<TField> FFields;
};

/// A field such as Content-Type: a value and its parameters (RFC 2045, RFC 2231).
class TParameterizedValue {
public:
    explicit TParameterizedValue(const QByteArray& field);

    /// In lower case.
    const QByteArray& Value() const { return FValue; }

    /// A parameter as it stands, without its quotes. `name` is in lower case.
    QByteArray Raw(const QByteArray& name) const { return FParameters.value(name); }

    /// A parameter that may be continued and encoded.
    QString Text(const QByteArray& name, const TCharsetDecoder& decode) const;

private:
    QByteArray FValue;
    QMap<QByteArray, QByteArray> FParameters;
};

/// Header bytes as text in which every byte keeps its place: ASCII stands as itself, any other byte as a character of
/// the private use area (U+F780 to U+F7FF). A field can be taken apart on this before any of it is decoded.
QString ByteText(QByteArrayView bytes);

/// Decodes a field held as ByteText: each encoded word (RFC 2047) in the charset that it names, the raw 8-bit bytes
/// that some mailers put inside one included, and the rest in `charset`.
QString DecodeEncodedWords(const QString& byteText, const QString& charset, const TCharsetDecoder& decode);

/// Invalid when the text holds no date.
QDateTime ParseMessageDate(const QString& text);
