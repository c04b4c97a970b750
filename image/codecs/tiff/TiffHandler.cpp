#include "image/codecs/tiff/TiffHandler.h"

#include "base/Rounding.h"
#include "image/codecs/tiff/TiffTags.h"

namespace {

bool IsRational(TIETagType type) {
    return type == ttRational || type == ttSRational;
}

bool IsReal(TIETagType type) {
    return IsRational(type) || type == ttFloat || type == ttDouble;
}

void SwapByteOrder(TTiffTags& tags) {
    // A maker note is read in the byte order of the file around it, and cannot be swapped.
    std::erase_if(tags, [](const TTiffTag& tag) { return tag.Code == Tiff::MakerNote; });
    for (TTiffTag& tag : tags) {
        const int size = TIFFTypeSize(tag.Type) / (IsRational(tag.Type) ? 2 : 1);
        for (qsizetype start = 0; size > 1 && start + size <= tag.Values.size(); start += size)
            std::reverse(tag.Values.begin() + start, tag.Values.begin() + start + size);
        std::ranges::for_each(tag.Directories, SwapByteOrder);
    }
}

void WriteValue(TByteWriter& out, TIETagType type, const QVariant& value) {
    constexpr int Denominator = 10000;
    const int size = TIFFTypeSize(type);
    const auto whole = uint32_t(value.toLongLong());
    if (type == ttAscii)
        out.Bytes(value.toByteArray()).U8(0);
    else if (IsRational(type))
        out.I32(Round(value.toDouble() * Denominator)).I32(Denominator);
    else if (type == ttFloat)
        out.F32(value.toFloat());
    else if (type == ttDouble)
        out.F64(value.toDouble());
    else if (size == 1)
        out.U8(uint8_t(whole));
    else if (size == 2)
        out.U16(uint16_t(whole));
    else if (size == 4)
        out.U32(whole);
}

} // namespace

const TTiffTag& TIETIFFHandler::Tag(int pageIndex, int tagIndex) const {
    static const TTiffTag none;
    return HasTag(pageIndex, tagIndex) ? FPages[pageIndex][tagIndex] : none;
}

void TIETIFFHandler::Put(int pageIndex, TTiffTag tag) {
    if (!HasPage(pageIndex))
        return;
    DeleteTag(pageIndex, FindTag(pageIndex, tag.Code));
    FPages[pageIndex].push_back(std::move(tag));
}

bool TIETIFFHandler::CanTakePagesOf(const TIETIFFHandler& source) const {
    for (int page = 0; page < source.GetPagesCount() && !FPages.empty() && source.FOrder != FOrder; ++page)
        if (source.GetInteger(page, source.FindTag(page, Tiff::BitsPerSample)) > 8)
            return false;
    return true;
}

int TIETIFFHandler::InsertPage(int pageIndex) {
    const int index = HasPage(pageIndex) ? pageIndex : GetPagesCount();
    FPages.emplace(FPages.begin() + index);
    return index;
}

int TIETIFFHandler::InsertPage(int pageIndex, const TIETIFFHandler& source, int sourcePage) {
    if (!source.HasPage(sourcePage) || !CanTakePagesOf(source))
        return -1;
    if (FPages.empty()) {
        FOrder = source.FOrder;
        FVersion = source.FVersion;
    }
    TTiffTags tags = source.FPages[sourcePage];
    if (source.FOrder != FOrder)
        SwapByteOrder(tags);
    const int index = InsertPage(pageIndex);
    FPages[index] = std::move(tags);
    return index;
}

void TIETIFFHandler::DeletePage(int pageIndex) {
    if (HasPage(pageIndex))
        FPages.erase(FPages.begin() + pageIndex);
}

void TIETIFFHandler::RenumberPages() {
    for (int page = 0; page < GetPagesCount(); ++page) {
        if (FindTag(page, Tiff::PageNumber) < 0)
            continue;
        TByteWriter values(FOrder);
        values.U16(uint16_t(page)).U16(uint16_t(GetPagesCount()));
        SetValueRAW(page, Tiff::PageNumber, ttShort, AsBytes(values.Data()));
    }
}

void TIETIFFHandler::ExchangePage(int first, int second) {
    if (HasPage(first) && HasPage(second))
        FPages[first].swap(FPages[second]);
}

void TIETIFFHandler::MovePage(int index, int newIndex) {
    if (!HasPage(index) || newIndex < 0)
        return;
    TTiffTags tags = std::move(FPages[index]);
    DeletePage(index);
    FPages[InsertPage(newIndex)] = std::move(tags);
}

int TIETIFFHandler::FindTag(int pageIndex, int tagCode) const {
    for (int index = 0; index < GetTagsCount(pageIndex); ++index)
        if (FPages[pageIndex][index].Code == tagCode)
            return index;
    return -1;
}

int TIETIFFHandler::GetTagCode(int pageIndex, int tagIndex) const {
    return HasTag(pageIndex, tagIndex) ? Tag(pageIndex, tagIndex).Code : -1;
}

int TIETIFFHandler::GetTagLength(int pageIndex, int tagIndex) const {
    const TTiffTag& tag = Tag(pageIndex, tagIndex);
    return int(tag.Values.size() / std::max(TIFFTypeSize(tag.Type), 1) + tag.Blocks.size() +
               std::ssize(tag.Directories));
}

int TIETIFFHandler::GetTagLengthInBytes(int pageIndex, int tagIndex) const {
    return GetTagLength(pageIndex, tagIndex) * TIFFTypeSize(GetTagType(pageIndex, tagIndex));
}

void TIETIFFHandler::DeleteTag(int pageIndex, int tagIndex) {
    if (HasTag(pageIndex, tagIndex))
        FPages[pageIndex].erase(FPages[pageIndex].begin() + tagIndex);
}

void TIETIFFHandler::ChangeTagCode(int pageIndex, int tagIndex, int newCode) {
    if (HasTag(pageIndex, tagIndex) && !Tag(pageIndex, tagIndex).IsPointer())
        FPages[pageIndex][tagIndex].Code = uint16_t(newCode);
}

void TIETIFFHandler::CopyTag(int srcPageIndex, int srcTagIndex, const TIETIFFHandler& source, int dstPageIndex) {
    if (source.HasTag(srcPageIndex, srcTagIndex) && source.FOrder == FOrder)
        Put(dstPageIndex, source.Tag(srcPageIndex, srcTagIndex));
}

TBytes TIETIFFHandler::GetValueRAW(int pageIndex, int tagIndex, int arrayIndex) const {
    const TTiffTag& tag = Tag(pageIndex, tagIndex);
    if (tag.IsPointer() || arrayIndex < 0 || arrayIndex >= GetTagLength(pageIndex, tagIndex))
        return {};
    return AsBytes(tag.Values).subspan(size_t(arrayIndex) * TIFFTypeSize(tag.Type));
}

int TIETIFFHandler::GetInteger(int pageIndex, int tagIndex, int arrayIndex) const {
    const TIETagType type = GetTagType(pageIndex, tagIndex);
    const TByteReader in(GetValueRAW(pageIndex, tagIndex, arrayIndex), FOrder);
    return in.AtEnd() || IsReal(type) || type > ttLongOffset ? 0 : int(int64_t(TIFFReadNumber(in, type)));
}

double TIETIFFHandler::GetFloat(int pageIndex, int tagIndex, int arrayIndex) const {
    const TIETagType type = GetTagType(pageIndex, tagIndex);
    const TByteReader in(GetValueRAW(pageIndex, tagIndex, arrayIndex), FOrder);
    return in.AtEnd() || !IsReal(type) ? 0 : TIFFReadNumber(in, type);
}

QByteArray TIETIFFHandler::GetString(int pageIndex, int tagIndex) const {
    QByteArray text = Tag(pageIndex, tagIndex).Values;
    while (text.endsWith('\0'))
        text.chop(1);
    return text;
}

QVariant TIETIFFHandler::GetValue(int pageIndex, int tagIndex, int arrayIndex) const {
    const TIETagType type = GetTagType(pageIndex, tagIndex);
    if (type == ttUnknown || type >= ttLongOffset)
        return {};
    if (type == ttAscii)
        return GetString(pageIndex, tagIndex);
    return IsReal(type) ? QVariant(GetFloat(pageIndex, tagIndex, arrayIndex))
                        : QVariant(GetInteger(pageIndex, tagIndex, arrayIndex));
}

void TIETIFFHandler::SetValue(int pageIndex, int tagCode, TIETagType type, const QVariant& value) {
    TByteWriter out(FOrder);
    WriteValue(out, type, value);
    SetValueRAW(pageIndex, tagCode, type, AsBytes(out.Data()));
}

void TIETIFFHandler::SetValueRAW(int pageIndex, int tagCode, TIETagType type, TBytes values) {
    if (TIFFTypeSize(type) > 0)
        Put(pageIndex, {uint16_t(tagCode), type, ToByteArray(values)});
}
