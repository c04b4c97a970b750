#pragma once

#include "base/Bytes.h"

#include <QDateTime>

/// The properties of a word-processing document. What is empty, invalid or 0 is not present.
struct TWordSummaryInformation {
    QString AppName;
    QString Author;
    QString Category;
    QString Comments;
    QString Company;
    QString Keywords;
    QString LastAuthor;
    QString Manager;
    QString PresentationTarget;
    QString RevNumber;
    QString Subject;
    QString Template;
    QString Title;
    QDateTime Created;
    QDateTime LastPrinted;
    QDateTime LastSaved;
    int ByteCount = 0;
    int CharCount = 0;
    int CharCount2 = 0; ///< With the spaces.
    int EditTime = 0;   ///< In minutes.
    int HiddenSlideCount = 0;
    int LineCount = 0;
    int MMClipCount = 0;
    int NoteCount = 0;
    int PageCount = 0;
    int ParagraphCount = 0;
    int SlideCount = 0;
    int WordCount = 0;

    void Clear() { *this = {}; }

    /// Reads the first section of a compound file's summary stream, or of its document summary stream ([MS-OLEPS]).
    /// Throws EFormatError; what was read before the fault stays.
    void ReadPropertySet(TBytes stream, bool isDocSummary);

    /// The summary stream that keeps the title, subject, author, keywords, comments, last author, the dates of
    /// creation and of the last save, and the counts of pages, words and characters. Empty when none of them is
    /// present.
    QByteArray WriteSummaryStream() const;
};
