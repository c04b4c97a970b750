#pragma once

#include "base/Bytes.h"

#include <QString>
#include <array>
#include <vector>

/// The stories of a binary Word document, in the order in which their characters follow each other.
enum class TWordStory { Main, Footnotes, Headers, Macros, Annotations, Endnotes, TextBoxes, HeaderTextBoxes };
constexpr int WordStoryCount = 8;

/// The structures that the file information block points at, by their place in FibRgFcLcb97 ([MS-DOC] 2.5.6).
enum class TWordTable {
    OriginalStyles = 0,
    Styles = 1,
    FootnoteReferences = 2,
    FootnoteTexts = 3,
    // [MS-DOC] PlcfandRef and PlcfandTxt: where the main text refers to each comment, and where its text starts.
    AnnotationReferences = 4,
    AnnotationTexts = 5,
    Sections = 6,
    Headers = 11,
    CharacterPages = 12,
    ParagraphPages = 13,
    Fonts = 15,
    MainFields = 16,
    HeaderFields = 17,
    FootnoteFields = 18,
    AnnotationFields = 19,
    // [MS-DOC] SttbfBkmk, PlcfBkf and PlcfBkl: the names of the bookmarks, where each starts, and where each ends.
    BookmarkNames = 21,
    BookmarkStarts = 22,
    BookmarkEnds = 23,
    Properties = 31,
    Pieces = 33,
    // [MS-DOC] GrpXstAtnOwners, SttbfAtnBkmk, PlcfAtnBkf and PlcfAtnBkl: the authors of the comments, and the ranges
    // that they mark, as bookmarks of their own.
    AnnotationAuthors = 36,
    AnnotationBookmarkNames = 37,
    AnnotationBookmarkStarts = 42,
    AnnotationBookmarkEnds = 43,
    ShapeAnchors = 40,
    HeaderShapeAnchors = 41,
    EndnoteReferences = 46,
    EndnoteTexts = 47,
    EndnoteFields = 48,
    Drawings = 50,
    RevisionAuthors = 51,
    TextBoxTexts = 56,
    TextBoxFields = 57,
    HeaderTextBoxTexts = 58,
    HeaderTextBoxFields = 59,
    Lists = 73,
    ListOverrides = 74,
    TextBoxBreaks = 75,
    HeaderTextBoxBreaks = 76,
    // [MS-DOC] AtrdExtra, of FibRgFcLcb2002: the date of each comment.
    AnnotationDates = 112
};

/// The characters that give Word's text its structure.
namespace WordCharacter {
constexpr char16_t Picture = 1;
constexpr char16_t NoteNumber = 2;
constexpr char16_t AnnotationReference = 5;
constexpr char16_t CellEnd = 7;
constexpr char16_t Shape = 8;
constexpr char16_t LineEnd = 11;
constexpr char16_t PageEnd = 12;
constexpr char16_t ParagraphEnd = 13;
constexpr char16_t ColumnEnd = 14;
constexpr char16_t FieldBegin = 19;
constexpr char16_t FieldMiddle = 20;
constexpr char16_t FieldEnd = 21;
constexpr char16_t FixedHyphen = 30;
constexpr char16_t OptionalHyphen = 31;
} // namespace WordCharacter

/// The file information block that a Word document starts with, of any version from Word for Windows 2 on.
struct TFIB {
    struct TRange {
        uint32_t Offset = 0;
        uint32_t Size = 0;
    };

    static constexpr uint16_t HasPicturesFlag = 0x0008;
    static constexpr uint16_t ComplexFlag = 0x0004;
    static constexpr uint16_t EncryptedFlag = 0x0100;
    static constexpr uint16_t SecondTableFlag = 0x0200;
    static constexpr uint16_t ExtendedCharactersFlag = 0x1000;
    static constexpr uint16_t FarEastFlag = 0x4000;

    /// Throws EFormatError.
    static TFIB Read(TBytes mainStream);

    /// Whether a file that is not a compound file starts like an old Word document.
    static bool HasBareSignature(TBytes bytes);

    bool IsWord97() const { return DocVersion == 8; }
    TRange Table(TWordTable table) const { return size_t(table) < Tables.size() ? Tables[size_t(table)] : TRange(); }
    QString TableStreamName() const { return Flags & SecondTableFlag ? "1Table" : "0Table"; }

    int DocVersion = 0; ///< 2, 5, 6, 7, or 8 for Word 97 and later; 0 for the one between 6 and 7.
    uint16_t Language = 0;
    uint16_t Flags = 0;
    uint32_t TextStart = 0;
    uint32_t TextEnd = 0;
    std::array<uint32_t, WordStoryCount> StoryLengths = {};
    std::vector<TRange> Tables;
};

/// The code page of 8-bit text in a language, given by its Windows identifier.
int CodePageOfLanguage(uint16_t language);

/// The characters of all stories, put together from the pieces in which the file holds them.
class TWordText {
public:
    struct TPiece {
        uint32_t Position = 0; ///< Of its first character in the text.
        uint32_t Length = 0;
        uint32_t Offset = 0; ///< In the main stream.
        bool IsWide = false;
        QByteArray Modifiers; ///< The formatting that a fast save has added.
    };

    /// Before Word 97 the table stream is the main stream. Throws EFormatError.
    TWordText(const TFIB& fib, TBytes mainStream, TBytes tableStream, int codePage);

    /// A character for each position; the second byte of a double-byte character is a NUL.
    const QString& Characters() const { return FCharacters; }
    const std::vector<TPiece>& Pieces() const { return FPieces; }

    uint32_t StoryStart(TWordStory story) const { return FStarts[int(story)]; }
    uint32_t StoryEnd(TWordStory story) const { return FStarts[int(story) + 1]; }
    QString Story(TWordStory story) const {
        return FCharacters.mid(StoryStart(story), StoryEnd(story) - StoryStart(story));
    }

private:
    void ReadPieceTable(const TFIB& fib, TBytes tableStream);

    std::vector<TPiece> FPieces;
    QString FCharacters;
    std::array<uint32_t, WordStoryCount + 1> FStarts = {};
};
