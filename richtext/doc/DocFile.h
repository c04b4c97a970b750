#pragma once

#include "readers/documents/SummaryInformation.h"
#include "readers/documents/word/WordBinary.h"
#include "richtext/OptionalPart.h"

#include <map>

/// What an embedded object keeps in its own storage: the picture's header, with its size, and its Windows metafile,
/// where its picture is kept there; and the object's own.
struct TObjectPreview {
    QByteArray Header;
    QByteArray Metafile;
    QByteArray Storage; ///< The object's own: its storage, without its picture, as a compound file.
    QString ClassName;  ///< As its class stream gives it.
};

/// The streams of a binary Word document.
struct TDocFile {
    /// Throws EFormatError.
    explicit TDocFile(TBytes file);

    /// Empty when the file has no such table, or when it lies outside its stream.
    TBytes Table(TWordTable table) const;

    /// The table and all that follows it, for those that are longer than the file says.
    TBytes TableAndRest(TWordTable table) const;

    QByteArray MainStream;
    QByteArray TableStream;
    QByteArray DataStream;
    TFIB Fib;
    TWordSummaryInformation Properties;
    QByteArray DocumentSummaryStream; ///< Which holds the properties that the author named.
    /// By the number of the object's storage.
    std::map<uint32_t, TObjectPreview> ObjectPreviews;
};

/// The modifiers of the characters or of the paragraphs, by their place in the main stream ([MS-DOC] 2.9.33, 2.9.174).
class TFormattingPages {
public:
    static constexpr size_t PageSize = 512;
    static constexpr size_t ParagraphEntrySize = 13;

    struct TRange {
        uint32_t Start = 0;
        uint32_t End = 0;
        TBytes Sprms; ///< Those of a paragraph follow the number of its style.
    };

    TFormattingPages(const TDocFile& file, TWordTable table);

    /// A range without modifiers where the file has none.
    TRange At(uint32_t offset) const;

private:
    void ReadPage(TBytes page, bool holdsParagraphs, const TRange& bounds);

    std::vector<TRange> FRanges;
};
