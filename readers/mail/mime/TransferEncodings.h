#pragma once

#include <QByteArray>
#include <string_view>

// The content transfer encodings of RFC 2045. The decoders refuse nothing; the encoders end their lines with CR LF.

QByteArray DecodeBase64(std::string_view text);
QByteArray DecodeQuotedPrintable(std::string_view text);

/// By the encoding's name in lower case. Content in an unknown encoding is taken as it stands.
QByteArray DecodeContent(std::string_view content, const QByteArray& encoding);

QByteArray EncodeBase64Lines(const QByteArray& data);

/// For text whose line breaks are CR LF.
QByteArray EncodeQuotedPrintable(const QByteArray& text);
