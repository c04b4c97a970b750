#pragma once

#include <QByteArray>
#include <cstdint>
#include <span>
#include <string_view>

/// Bytes that somebody else owns.
using TBytes = std::span<const uint8_t>;

enum class TByteOrder { Little, Big };

inline TBytes AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline TBytes AsBytes(const char* text) {
    return AsBytes(std::string_view(text));
}

inline TBytes AsBytes(const QByteArray& data) {
    return {reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size())};
}

inline std::string_view AsText(TBytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline QByteArray ToByteArray(TBytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())};
}

inline bool StartsWith(TBytes bytes, std::string_view signature) {
    return AsText(bytes).starts_with(signature);
}
