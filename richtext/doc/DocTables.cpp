#include "richtext/doc/DocTables.h"

#include "richtext/doc/DocFile.h"
#include "richtext/doc/SprmWriter.h"
#include "richtext/model/Model.h"

namespace {

constexpr size_t PageSize = TFormattingPages::PageSize;
constexpr uint16_t NoStyle = 0x0FFF;
constexpr uint16_t UsEnglish = 0x0409;

/// A run's modifiers with their size, of an even length.
QByteArray Stored(const QByteArray& sprms, bool isParagraph) {
    TByteWriter out;
    if (isParagraph && sprms.size() % 2 == 0)
        out.U8(0);
    return out.U8(isParagraph ? (sprms.size() + 1) / 2 : sprms.size()).Bytes(sprms).Align(2).Take();
}

/// Writes one page with as many of the runs as fit, and returns their count.
size_t WritePage(TByteWriter& out, uint32_t start, std::span<const TSprmRun> runs, bool areParagraphs) {
    const size_t entrySize = areParagraphs ? TFormattingPages::ParagraphEntrySize : 1;
    const size_t maxCount = areParagraphs ? 0x1D : 0x65;
    TByteWriter offsets;
    TByteWriter entries;
    QByteArray tail; // Grows from the end of the page, before the count.
    QHash<QByteArray, uint8_t> places;
    offsets.U32(start);
    size_t count = 0;
    for (; count < std::min(runs.size(), maxCount); ++count) {
        const QByteArray& sprms = runs[count].Sprms;
        const QByteArray stored = places.contains(sprms) ? QByteArray() : Stored(sprms, areParagraphs);
        if (offsets.Size() + entries.Size() + 4 + entrySize + tail.size() + stored.size() + 2 > PageSize)
            break;
        tail.prepend(stored);
        if (!stored.isEmpty())
            places[sprms] = uint8_t((PageSize - 2 - tail.size()) / 2);
        offsets.U32(runs[count].End);
        entries.U8(places[sprms]).Fill(entrySize - 1);
    }
    out.Bytes(offsets.Data()).Bytes(entries.Data()).Fill(PageSize - 2 - offsets.Size() - entries.Size() - tail.size());
    out.Bytes(tail).U8(0).U8(count);
    return count;
}

QByteArray Style(uint16_t builtIn, bool isParagraph, QStringView name, uint16_t index, const QByteArray& look = {}) {
    TByteWriter out;
    out.U16(builtIn).U16((isParagraph ? 1 : 2) | NoStyle << 4).U16((isParagraph ? 2 : 1) | index << 4).U16(0).U16(0);
    out.U16(name.size()).Utf16(name).U16(0);
    if (isParagraph)
        out.U16(2).U16(index);
    out.U16(look.size()).Bytes(look).Align(2).PatchU16(6, out.Size());
    return out.Take();
}

QByteArray Level(const TListLevel& level, const std::function<int(const QString&)>& fontNumber) {
    constexpr int LabelSprmsSize = 24;
    QByteArray places;
    for (int i = 0; i < level.Pattern.size(); ++i)
        if (level.Pattern[i].unicode() < ListLevelCount)
            places += char(i + 1);
    const QByteArray sprms = LabelSprms(level.Look, level.Look.Font ? fontNumber(*level.Look.Font) : 0).left(UINT8_MAX);
    TByteWriter out;
    out.I32(level.Start).U8(uint8_t(level.Format)).U8(uint8_t(level.Alignment));
    out.Bytes(places.leftJustified(ListLevelCount, 0, true)).U8(level.TabFollows ? 0 : 1).Fill(12);
    out.PatchU8(LabelSprmsSize, uint8_t(sprms.size()));
    return out.Bytes(sprms).U16(level.Pattern.size()).Utf16(level.Pattern).Take();
}

} // namespace

QByteArray WriteFormattingPages(TByteWriter& mainStream, uint32_t start, const std::vector<TSprmRun>& runs,
                                bool areParagraphs) {
    TByteWriter offsets;
    TByteWriter pages;
    mainStream.Align(PageSize);
    for (size_t done = 0; done < runs.size(); start = runs[done - 1].End) {
        offsets.U32(start);
        pages.U32(mainStream.Size() / PageSize);
        done += WritePage(mainStream, start, std::span(runs).subspan(done), areParagraphs);
    }
    return offsets.U32(start).Bytes(pages.Data()).Take();
}

QByteArray PlainStyleSheet(const QByteArray& normalLook) {
    // The first fifteen places belong to built-in styles, of which two must be there.
    constexpr uint16_t Count = 15;
    constexpr uint16_t DefaultFontPlace = 10;
    constexpr uint16_t DefaultFontStyle = 65;
    TByteWriter out;
    out.U16(18).U16(Count).U16(10).U16(1).U16(0x5B).U16(Count).U16(2).Fill(6);
    for (uint16_t index = 0; index < Count; ++index) {
        const QByteArray style = index == 0 ? Style(0, true, u"Normal", index, normalLook)
                                 : index == DefaultFontPlace
                                     ? Style(DefaultFontStyle, false, u"Default Paragraph Font", index)
                                     : QByteArray();
        out.U16(style.size()).Bytes(style);
    }
    return out.Take();
}

QByteArray FontTable(const std::vector<QString>& fonts, const std::vector<TFontFallback>& fallbacks) {
    constexpr int MaxNameLength = 64;
    constexpr uint8_t TrueType = 0x04;
    constexpr uint8_t FixedPitch = 1;
    constexpr uint8_t VariablePitch = 2;
    constexpr uint16_t NormalWeight = 400;
    TByteWriter out;
    out.U16(fonts.size()).U16(0);
    for (size_t n = 0; n < fonts.size(); ++n) {
        const QString name = fonts[n].left(MaxNameLength);
        const TFontFallback fallback = n < fallbacks.size() ? fallbacks[n] : TFontFallback();
        // Both names, each ending in a 0, fit the entry's size of one byte.
        constexpr int NamesRoom = (UINT8_MAX - 39) / 2;
        const QString alternative = fallback.Alternative.left(NamesRoom - int(name.size()) - 2);
        // The pitch, whether it is a TrueType font and its family; then after the name, the alternative's.
        const uint8_t kind = (fallback.IsFixedPitch                     ? FixedPitch
                              : fallback.Family == TFontFamily::Unknown ? 0
                                                                        : VariablePitch) |
                             TrueType | uint8_t(fallback.Family) << 4;
        TByteWriter entry;
        entry.U8(kind).U16(NormalWeight).U8(0).U8(alternative.isEmpty() ? 0 : name.size() + 1).Fill(34);
        entry.Utf16(name).U16(0);
        if (!alternative.isEmpty())
            entry.Utf16(alternative).U16(0);
        out.U8(entry.Size()).Bytes(entry.Take());
    }
    return out.Take();
}

QByteArray DocumentProperties(const TWordSummaryInformation& counts, bool addsParagraphSpaces,
                              bool dropsSpaceAfterBreak, bool spreadsBrokenLines, bool underlinesTrailingSpaces,
                              bool hasEvenPages, bool showsRevisions, int tabWidth, TNumberFormat endnoteNumbers,
                              bool showsBackground) {
    // [MS-DOC] Dop2003, which holds the compatibility options of Word 2000 on after those of Dop97, and whether the
    // background shape is shown.
    constexpr int Size = 616;
    constexpr uint16_t FacingPages = 0x0001;
    constexpr uint16_t WidowControlAndFootnotesAtBottom = 0x0022;
    constexpr uint16_t FirstFootnoteIsOne = 1 << 2;
    // fRMView and fRMPrint: tracked changes are shown marked on the screen and on paper.
    constexpr uint8_t ShowsRevisions = 0x18;
    // [MS-DOC] DopBase: the dates and the time of editing come between the tab width and the counts.
    constexpr int CountsStart = 38;
    TByteWriter out;
    // Copts60's fSuppressSpbfAfterPageBreak, fExpShRtn and fDntULTrlSpc, here and where Copts80 starts.
    constexpr uint16_t DropsSpaceAfterBreak = 0x0004;
    constexpr uint16_t SpreadsBrokenLines = 0x2000;
    constexpr uint16_t KeepsTrailingSpacesBare = 0x4000;
    const uint16_t options = (dropsSpaceAfterBreak ? DropsSpaceAfterBreak : 0) |
                             (spreadsBrokenLines ? SpreadsBrokenLines : 0) |
                             (underlinesTrailingSpaces ? 0 : KeepsTrailingSpacesBare);
    out.U16(WidowControlAndFootnotesAtBottom | (hasEvenPages ? FacingPages : 0))
        .U16(FirstFootnoteIsOne)
        .Fill(3)
        .U8(showsRevisions ? ShowsRevisions : 0)
        .U16(options)
        .U16(std::clamp(tabWidth, 0, 0xFFFF));
    out.Fill(CountsStart - out.Size());
    out.U32(std::max(counts.WordCount, 0)).U32(std::max(counts.CharCount, 0));
    out.U16(std::clamp(counts.PageCount, 0, 0xFFFF)).U32(std::max(counts.ParagraphCount, 0));
    // Then the endnotes, numbered from 1 at the end of the document, and the flags of forms.
    constexpr uint16_t FirstEndnoteIsOne = 1 << 2;
    constexpr uint16_t EndnotesAtTheEnd = 3;
    out.U16(FirstEndnoteIsOne).U16(EndnotesAtTheEnd).U32(std::max(counts.LineCount, 0));
    // [MS-DOC] Copts, from byte 508: Copts80, and then fSpLayoutLikeWW8, fFtnLayoutLikeWW8 and
    // fDontUseHTMLParagraphAutoSpacing.
    constexpr int OptionsStart = 508;
    constexpr int EndnoteNumbersStart = 494;
    constexpr int SpacingFlags = 512;
    constexpr uint8_t AddsSpaces = 0x04;
    // Dop97's nfcFtnRef and nfcEdnRef: how footnotes and endnotes are numbered.
    out.Fill(EndnoteNumbersStart - 2 - out.Size()).U16(0).U16(int(endnoteNumbers));
    out.Fill(OptionsStart - out.Size()).U16(options);
    out.Fill(SpacingFlags - out.Size()).U8(addsParagraphSpaces ? AddsSpaces : 0);
    // Dop2002's istdTableDflt: the default style of tables is none.
    constexpr int TableStyleStart = 550;
    out.Fill(TableStyleStart - out.Size()).U16(NoStyle);
    // Dop2003's iDocProtCur, no protection, as Word writes it when none is enforced; and fDispBkSpSaved.
    constexpr int BackgroundFlags = 598;
    constexpr uint8_t NoProtection = 3 << 4;
    constexpr uint8_t ShowsBackground = 0x80;
    out.Fill(BackgroundFlags - out.Size()).U8(NoProtection | (showsBackground ? ShowsBackground : 0));
    return out.Fill(Size - out.Size()).Take();
}

std::pair<QByteArray, QByteArray> ListDefinitions(const TListTable& lists,
                                                  const std::function<int(const QString&)>& fontNumber) {
    TByteWriter heads;
    QByteArray levels;
    heads.U16(lists.size());
    for (uint32_t id = 1; id <= lists.size(); ++id) {
        heads.U32(id).U32(id);
        for (const TListLevel& level : lists[id - 1]->Levels) {
            heads.U16(NoStyle);
            levels += Level(level, fontNumber);
        }
        heads.U16(0);
    }
    return {heads.Take(), levels};
}

QByteArray ListInstances(const TListTable& lists) {
    TByteWriter out;
    out.U32(lists.size());
    for (uint32_t id = 1; id <= lists.size(); ++id)
        out.U32(id).Fill(12);
    return out.Fill(4 * lists.size(), 0xFF).Take();
}

QByteArray WriteFib(const TFIB& fib, uint32_t streamSize) {
    constexpr uint16_t Ident = 0xA5EC;
    constexpr uint16_t Word97 = 0x00C1;
    constexpr uint16_t OldestReader = 0x00BF;
    constexpr uint16_t ShortCount = 14;
    constexpr uint16_t LongCount = 22;
    constexpr uint16_t TableCount = 93;
    TByteWriter out;
    out.U16(Ident).U16(Word97).U16(0).U16(UsEnglish).U16(0).U16(fib.Flags).U16(OldestReader).Fill(10);
    out.U32(fib.TextStart).U32(fib.TextEnd);
    out.U16(ShortCount).Fill(2 * (ShortCount - 1)).U16(UsEnglish);
    out.U16(LongCount).U32(streamSize).Fill(8);
    for (const uint32_t length : fib.StoryLengths)
        out.U32(length);
    out.Fill(4 * (LongCount - 3 - WordStoryCount)).U16(TableCount);
    for (int table = 0; table < TableCount; ++table)
        out.U32(fib.Table(TWordTable(table)).Offset).U32(fib.Table(TWordTable(table)).Size);
    return out.U16(0).Take();
}
