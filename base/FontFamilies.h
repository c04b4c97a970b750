#pragma once

#include <QStringList>
#include <cstdint>

/// The kind of face that a document's font table gives a font.
enum class TFontFamily : uint8_t { Unknown, Roman, Swiss, Modern, Script, Decorative };

/// What a document's font table says of a font, for where it is not installed: the name of another that may stand in
/// for it, and the kind of face it is.
struct TFontFallback {
    QString Alternative;
    TFontFamily Family = TFontFamily::Unknown;
    bool IsFixedPitch = false;

    bool operator==(const TFontFallback&) const = default;
};

/// Whether a font table's character set is one of the East Asian scripts. The Latin letters of many such fonts are of
/// a fixed pitch, and their family says little of them: they take no stand-in by their family or pitch.
bool IsEastAsianCharset(int charset);

/// A font that a file names, followed by the faces of its measures that may stand in for it, nearest first. For the
/// main thread only.
QStringList FontFamilies(const QString& font);

/// The same, where a font that has no stand-in of its own takes those of the alternative that the document names, then
/// those of its kind (fixed pitch first), before the default face.
QStringList FontFamilies(const QString& font, const TFontFallback& fallback);
