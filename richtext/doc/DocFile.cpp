#include "richtext/doc/DocFile.h"

#include "base/ByteReader.h"
#include "base/CompoundFile.h"
#include "base/CompoundWriter.h"
#include "base/Limits.h"
#include "readers/documents/BaseDocument.h"
#include "richtext/doc/Sprms.h"

#include <set>

namespace {

/// The name of the class that an object's class stream gives: the name that programs know it by, after the name
/// shown to the user and the clipboard format. Empty where the stream holds none.
QString ClassNameOf(TBytes stream) {
    constexpr int HeaderSize = 28;
    constexpr uint32_t NoFormat = 0;
    constexpr uint32_t NumberedFormat = 0xFFFFFFFE;
    TByteReader in(stream);
    in.Skip(HeaderSize);
    const auto text = [&](uint32_t size) {
        const TBytes bytes = in.Bytes(size);
        const QByteArray ansi(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        return QString::fromLatin1(ansi.left(ansi.indexOf('\0') < 0 ? ansi.size() : ansi.indexOf('\0')));
    };
    text(in.U32());
    if (const uint32_t format = in.U32(); format >= NumberedFormat)
        in.Skip(4);
    else if (format != NoFormat)
        text(format);
    return text(in.U32());
}

/// An object that Word embeds keeps its storage, named by its number, in the object pool; with its picture, where
/// the picture is not in the data stream.
std::map<uint32_t, TObjectPreview> ReadObjectPreviews(const TCompoundFile& storage) {
    constexpr uint64_t MaxPreviewSize = 64 << 20;
    std::map<uint32_t, TObjectPreview> previews;
    const TCompoundEntry* pool = storage.Root().Find(u"ObjectPool");
    uint64_t budget = Limits::MaxInflatedSize;
    for (const TCompoundEntry* object :
         pool && pool->IsStorage ? pool->Children : std::vector<const TCompoundEntry*>()) {
        bool isNumber = false;
        const uint32_t number = object->Name.startsWith(u'_') ? object->Name.mid(1).toUInt(&isNumber) : 0;
        if (!isNumber || !object->IsStorage)
            continue;
        const TCompoundEntry* header = object->Find(u"\3PIC");
        const TCompoundEntry* metafile = object->Find(u"\3META");
        TObjectPreview& preview = previews[number];
        if (header && metafile && !header->IsStorage && !metafile->IsStorage &&
            metafile->Size <= std::min(MaxPreviewSize, budget)) {
            budget -= metafile->Size;
            ReadOptionalPart([&] { preview = {storage.Read(*header), storage.Read(*metafile), {}, {}}; });
        }
        if (const TCompoundEntry* kind = object->Find(u"\1CompObj"); kind && !kind->IsStorage)
            ReadOptionalPart([&] { preview.ClassName = ClassNameOf(AsBytes(storage.Read(*kind))); });
        ReadOptionalPart([&] {
            TCompoundStorage own = TCompoundStorage::CopyOf(storage, *object);
            std::erase_if(own.Streams, [](const TCompoundStorage::TStream& stream) {
                return stream.Name == u"\3PIC" || stream.Name == u"\3META";
            });
            own.Name.clear();
            preview.Storage = WriteCompoundFile(own);
        });
    }
    return previews;
}

} // namespace

TDocFile::TDocFile(TBytes file) {
    std::optional<TCompoundFile> storage;
    if (TCompoundFile::HasSignature(file))
        storage.emplace(file);
    if (storage && storage->Root().Find(u"EncryptedPackage"))
        ThrowPasswordProtected();
    MainStream = storage ? storage->Read(u"WordDocument") : ToByteArray(file);
    Fib = TFIB::Read(AsBytes(MainStream));
    if (Fib.Flags & TFIB::EncryptedFlag)
        ThrowPasswordProtected();
    TableStream = storage && Fib.IsWord97() ? storage->Read(Fib.TableStreamName()) : MainStream;
    if (storage && storage->Root().Find(u"Data"))
        ReadOptionalPart([&] { DataStream = storage->Read(u"Data"); });
    if (storage)
        ReadOptionalPart([&] { ObjectPreviews = ReadObjectPreviews(*storage); });
    if (const TCompoundEntry* stream = storage ? storage->Root().Find(u"\5SummaryInformation") : nullptr)
        ReadOptionalPart([&] { Properties.ReadPropertySet(AsBytes(storage->Read(*stream)), false); });
    if (const TCompoundEntry* stream = storage ? storage->Root().Find(u"\5DocumentSummaryInformation") : nullptr)
        ReadOptionalPart([&] { DocumentSummaryStream = storage->Read(*stream); });
}

TBytes TDocFile::TableAndRest(TWordTable table) const {
    const TFIB::TRange range = Fib.Table(table);
    const TBytes stream = AsBytes(TableStream);
    return range.Size > 0 && uint64_t(range.Offset) + range.Size <= stream.size() ? stream.subspan(range.Offset)
                                                                                  : TBytes();
}

TBytes TDocFile::Table(TWordTable table) const {
    const TBytes rest = TableAndRest(table);
    return rest.empty() ? rest : rest.first(Fib.Table(table).Size);
}

TFormattingPages::TFormattingPages(const TDocFile& file, TWordTable table) {
    constexpr uint32_t PageNumberMask = 0x3FFFFF;
    const TPlex index(file.Table(table), sizeof(uint32_t));
    // A page describes the text that its entry of the index gives it; where the page names other places, as in a
    // file whose text was moved without them, its runs there describe no text of this file.
    std::set<std::tuple<uint64_t, uint32_t, uint32_t>> pages;
    for (size_t i = 0; i < index.Count(); ++i)
        pages.emplace(index.Entry(i).U32() & PageNumberMask, index.Position(i), index.Position(i + 1));
    for (const auto& [page, start, end] : pages)
        ReadOptionalPart([&] {
            ReadPage(TByteReader(AsBytes(file.MainStream)).At(page * PageSize).Bytes(PageSize),
                     table == TWordTable::ParagraphPages, {start, end});
        });
    std::ranges::stable_sort(FRanges, {}, &TRange::Start);
}

void TFormattingPages::ReadPage(TBytes page, bool holdsParagraphs, const TRange& bounds) {
    const size_t entrySize = holdsParagraphs ? ParagraphEntrySize : 1;
    const TPlex runs(TByteReader(page).Bytes(4 + page.back() * (4 + entrySize)), entrySize);
    for (size_t i = 0; i < runs.Count(); ++i) {
        TRange range = {std::max(runs.Position(i), bounds.Start), std::min(runs.Position(i + 1), bounds.End)};
        if (const int word = runs.Entry(i).U8()) {
            TByteReader in = TByteReader(page).At(2 * word);
            size_t size = in.U8();
            if (holdsParagraphs)
                size = size > 0 ? 2 * size - 1 : 2 * in.U8();
            range.Sprms = in.Bytes(std::min<uint64_t>(size, in.Remaining()));
        }
        if (range.End > range.Start)
            FRanges.push_back(range);
    }
}

TFormattingPages::TRange TFormattingPages::At(uint32_t offset) const {
    const auto next = std::ranges::upper_bound(FRanges, offset, {}, &TRange::Start);
    if (next != FRanges.begin() && offset < next[-1].End)
        return next[-1];
    return {offset, next == FRanges.end() ? UINT32_MAX : next->Start};
}
