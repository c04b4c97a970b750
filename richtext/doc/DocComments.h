#pragma once

#include "richtext/doc/DocFile.h"
#include "richtext/model/Model.h"

#include <optional>

// The tables of a binary Word document that hold its comments beside their text: where the main text refers to each,
// who made it and when, and the range that it marks.

/// A comment as the tables keep it. Its text is a part of the comments' story, in the order of the references.
struct TDocComment {
    uint32_t Reference = 0; ///< Where the main text holds its mark.
    /// The range of the main text that it marks, where it marks one; the reference mostly follows it.
    std::optional<std::pair<uint32_t, uint32_t>> Range;
    std::shared_ptr<TStoryComment> Comment; ///< With its author, initials and date; the text is read apart.
};

/// [MS-DOC] PlcfandRef with an ATRDPre10 for each comment, GrpXstAtnOwners, SttbfAtnBkmk, PlcfAtnBkf, PlcfAtnBkl and
/// AtrdExtra. A record that names no author, range or date has none. Throws EFormatError where a table is cut short.
std::vector<TDocComment> ReadDocComments(const TDocFile& file);

/// A comment of the main text that is being written.
struct TDocCommentPlace {
    uint32_t Reference = 0;
    uint32_t Start = 0;
    uint32_t End = 0;
    bool HasRange = false;
    const TStoryComment* Comment = nullptr;
};

/// The tables that a writer adds for `comments`, which are in the order of their references; empty where there are
/// none.
struct TDocCommentTables {
    QByteArray References;
    QByteArray Authors;
    QByteArray BookmarkNames;
    QByteArray BookmarkStarts;
    QByteArray BookmarkEnds;
    QByteArray Dates;
};

TDocCommentTables WriteDocComments(const std::vector<TDocCommentPlace>& comments, uint32_t mainLength);
