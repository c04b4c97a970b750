#include "richtext/doc/DocComments.h"

#include "base/ByteWriter.h"
#include "richtext/doc/Sprms.h"

#include <map>
#include <numeric>

namespace {

// ATRDPre10: the initials, at most nine characters after their count, the author's index, two words that Word
// ignores, and the tag of the range's bookmark, or -1 for none.
constexpr size_t RecordSize = 30;
constexpr size_t MostInitials = 9;
constexpr size_t AuthorOffset = 20;
constexpr size_t TagOffset = 26;
constexpr int32_t NoRange = -1;
// ATNBE: what follows each empty name of SttbfAtnBkmk, its kind of bookmark, its tag and a former tag.
constexpr uint16_t AnnotationBookmarkExtra = 10;
constexpr uint16_t AnnotationBookmarkKind = 0x0100;
// ATRDPost10: the date, and where a comment answers another, its place in the discussion.
constexpr size_t DateSize = 18;

/// Xst after Xst, each a count of UTF-16 characters and the characters, to the end of the table.
std::vector<QString> ReadAuthors(TBytes table) {
    std::vector<QString> authors;
    TByteReader in(table);
    while (in.Remaining() >= 2) {
        const uint16_t length = in.U16();
        if (in.Remaining() < size_t(length) * 2)
            break;
        authors.push_back(in.Utf16(length));
    }
    return authors;
}

/// The index of each range's bookmark by its tag.
std::map<int32_t, size_t> ReadRangeTags(TBytes table) {
    std::map<int32_t, size_t> tags;
    if (table.size() < 6)
        return tags;
    TByteReader in(table);
    if (in.U16() != 0xFFFF)
        return tags;
    const uint16_t count = in.U16();
    const uint16_t extra = in.U16();
    if (extra < AnnotationBookmarkExtra)
        return tags;
    for (size_t i = 0; i < count && in.Remaining() >= 2; ++i) {
        in.Skip(uint64_t(in.U16()) * 2);
        TByteReader data = in.Sub(extra);
        data.U16();
        tags.try_emplace(data.I32(), i);
    }
    return tags;
}

} // namespace

std::vector<TDocComment> ReadDocComments(const TDocFile& file) {
    const TPlex references(file.Table(TWordTable::AnnotationReferences), RecordSize);
    const std::vector<QString> authors = ReadAuthors(file.Table(TWordTable::AnnotationAuthors));
    const std::map<int32_t, size_t> tags = ReadRangeTags(file.Table(TWordTable::AnnotationBookmarkNames));
    const TPlex starts(file.Table(TWordTable::AnnotationBookmarkStarts), 4);
    const TPlex ends(file.Table(TWordTable::AnnotationBookmarkEnds), 0);
    const TBytes dates = file.Table(TWordTable::AnnotationDates);
    std::vector<TDocComment> comments;
    for (size_t i = 0; i < references.Count(); ++i) {
        TByteReader record = references.Entry(i);
        auto comment = std::make_shared<TStoryComment>();
        const size_t initials = std::min<size_t>(record.U16(), MostInitials);
        comment->Initials = record.Utf16(initials);
        if (const uint16_t author = record.At(AuthorOffset).U16(); author < authors.size())
            comment->Author = authors[author];
        if (dates.size() >= (i + 1) * DateSize)
            comment->Time = FromDttm(TByteReader(dates).At(i * DateSize).U32());
        TDocComment& read = comments.emplace_back(TDocComment{references.Position(i), std::nullopt, comment});
        const int32_t tag = record.At(TagOffset).I32();
        const auto range = tag == NoRange ? tags.end() : tags.find(tag);
        if (range == tags.end() || range->second >= starts.Count())
            continue;
        const uint16_t end = starts.Entry(range->second).U16();
        if (end < ends.Count())
            read.Range =
                std::pair(starts.Position(range->second), std::max(starts.Position(range->second), ends.Position(end)));
    }
    return comments;
}

TDocCommentTables WriteDocComments(const std::vector<TDocCommentPlace>& comments, uint32_t mainLength) {
    TDocCommentTables tables;
    if (comments.empty())
        return tables;
    // The ranges' bookmarks are in the order of their starts; each one's tag is its place there.
    std::vector<size_t> byStart;
    for (size_t i = 0; i < comments.size(); ++i)
        if (comments[i].HasRange)
            byStart.push_back(i);
    std::ranges::stable_sort(byStart, {}, [&](size_t i) { return comments[i].Start; });
    std::vector<int32_t> tagOf(comments.size(), NoRange);
    for (size_t place = 0; place < byStart.size(); ++place)
        tagOf[byStart[place]] = int32_t(place);

    std::map<QString, uint16_t> authorIndex;
    TByteWriter authors;
    TByteWriter positions;
    TByteWriter records;
    TByteWriter dates;
    for (size_t i = 0; i < comments.size(); ++i) {
        const TStoryComment& comment = *comments[i].Comment;
        const QString author = comment.Author.left(UINT16_MAX);
        const auto [known, isNew] = authorIndex.try_emplace(author, uint16_t(authorIndex.size()));
        if (isNew)
            authors.U16(uint16_t(author.size())).Utf16(author);
        const QString initials = comment.Initials.left(MostInitials);
        positions.U32(comments[i].Reference);
        records.U16(uint16_t(initials.size())).Utf16(initials).Fill(2 * (MostInitials - initials.size()));
        records.U16(known->second).U16(0).U16(0).I32(tagOf[i]);
        dates.U32(ToDttm(comment.Time)).Fill(DateSize - 4);
    }
    tables.References = positions.U32(mainLength + 1).Take() + records.Take();
    tables.Authors = authors.Take();
    tables.Dates = dates.Take();
    if (byStart.empty())
        return tables;

    std::vector<size_t> byEnd(byStart.size());
    std::iota(byEnd.begin(), byEnd.end(), 0);
    std::ranges::stable_sort(byEnd, {}, [&](size_t place) { return comments[byStart[place]].End; });
    std::vector<uint16_t> endIndex(byStart.size());
    for (size_t i = 0; i < byEnd.size(); ++i)
        endIndex[byEnd[i]] = uint16_t(i);
    TByteWriter names;
    names.U16(0xFFFF).U16(uint16_t(byStart.size())).U16(AnnotationBookmarkExtra);
    TByteWriter starts;
    TByteWriter links;
    for (size_t place = 0; place < byStart.size(); ++place) {
        names.U16(0).U16(AnnotationBookmarkKind).I32(int32_t(place)).I32(NoRange);
        starts.U32(comments[byStart[place]].Start);
        links.U16(endIndex[place]).U16(0);
    }
    TByteWriter ends;
    for (const size_t place : byEnd)
        ends.U32(comments[byStart[place]].End);
    tables.BookmarkNames = names.Take();
    tables.BookmarkStarts = starts.U32(mainLength + 1).Take() + links.Take();
    tables.BookmarkEnds = ends.U32(mainLength + 1).Take();
    return tables;
}
