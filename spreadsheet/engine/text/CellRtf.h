#pragma once

#include "spreadsheet/engine/text/FormattedText.h"

#include <QByteArray>

class TXc12DataStyleSheet;

/// Writes the text of a cell as a small RTF document.
class TXLSRTFWriter {
public:
    /// Both must outlive the writer.
    TXLSRTFWriter(const TXLSFormattedText& text, const TXc12DataStyleSheet& styles) : FText(text), FStyles(styles) {}

    QByteArray RTF() const;
    void SaveToFile(const QString& filename) const;

private:
    const TXLSFormattedText& FText;
    const TXc12DataStyleSheet& FStyles;
};

// The layout of an RTF document, which a cell has no use for. Lengths are twentieths of a point.

enum class TJust : uint8_t { justL, justR, justC, justF };
enum class TSBK : uint8_t { sbkNon, sbkCol, sbkEvn, sbkOdd, sbkPg };
enum class TPGN : uint8_t { pgDec, pgURom, pgLRom, pgULtr, pgLLtr };

/// A paragraph's indents and justification.
struct TPAP {
    int xaLeft = 0;
    int xaRight = 0;
    int xaFirst = 0;
    TJust JUST = TJust::justL;
};

/// A section's columns, the break before it, and the place and form of its page numbers.
struct TSEP {
    int cCols = 0;
    TSBK SBK = TSBK::sbkNon;
    int xaPgn = 0;
    int yaPgn = 0;
    TPGN pgnFormat = TPGN::pgDec;
};

/// The document's page size, margins and first page number.
struct TDOP {
    int xaPage = 0;
    int yaPage = 0;
    int xaLeft = 0;
    int yaTop = 0;
    int xaRight = 0;
    int yaBottom = 0;
    int pgnStart = 0;
    bool fFacingp = false;
    bool fLandscape = false;
};

/// What holds for one paragraph.
struct TRTFLayout {
    TPAP PAP;
    TSEP SEP;
    TDOP DOP;
};

/// Reads the text of an RTF document and its character formats, whose fonts join the style sheet.
class TRTFReader : public TXLSRichText {
public:
    explicit TRTFReader(TXc12DataStyleSheet& styles) : FStyles(styles) {}

    /// Without it, the text after a brace counts only once a font is chosen or a character is given by its keyword.
    bool IncludeAllText = true;

    /// As it stood at the last character.
    TRTFLayout Layout;

    // A damaged document throws EFormatError, and leaves what was read so far.
    void LoadFromStream(std::string_view rtf);
    void LoadFromFile(const QString& filename);

private:
    class TParser;

    TXc12DataStyleSheet& FStyles;
};
