#include "image/core/dicom/DicomTags.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/Limits.h"

#include <algorithm>

namespace {

constexpr uint8_t StreamVersion = 3;

TIEDicomTagType DictionaryType(uint16_t group, uint16_t element, TIEDicomTagType fallback) {
    const auto entry = LookupDicomTag(group, element);
    return entry ? entry->Type : fallback;
}

[[noreturn]] void ThrowWrongType(uint16_t group, uint16_t element, const char* kind) {
    throw EError(QString::asprintf("Tag %04X,%04X cannot be a %s", group, element, kind));
}

template <class TNumber> std::optional<double> FirstValue(const QByteArray& data) {
    if (size_t(data.size()) < sizeof(TNumber))
        return {};
    return qFromLittleEndian<TNumber>(data.constData());
}

std::optional<double> NumberOf(TIEDicomTagType type, const QByteArray& data) {
    switch (type) {
    case dvFD:
        return FirstValue<double>(data);
    case dvFL:
        return FirstValue<float>(data);
    case dvSL:
        return FirstValue<int32_t>(data);
    case dvSS:
        return FirstValue<int16_t>(data);
    case dvUL:
        return FirstValue<uint32_t>(data);
    case dvUS:
        return FirstValue<uint16_t>(data);
    default:
        return {};
    }
}

} // namespace

int TIEDicomTags::AddTag(TIEDicomTag tag) {
    const auto place = std::ranges::upper_bound(FTags, tag.Key(), {}, &TIEDicomTag::Key);
    const int index = int(place - FTags.begin());
    FTags.insert(place, std::move(tag));
    return index;
}

int TIEDicomTags::IndexOf(uint16_t group, uint16_t element) const {
    const auto found = std::ranges::equal_range(FTags, TIEDicomTag{group, element}.Key(), {}, &TIEDicomTag::Key);
    return found.empty() ? -1 : int(found.begin() - FTags.begin());
}

const TIEDicomTag* TIEDicomTags::GetTag(int index) const {
    return index >= 0 && index < Count() ? &FTags[index] : nullptr;
}

QByteArray TIEDicomTags::GetTagString(int index) const {
    const TIEDicomTag* tag = GetTag(index);
    if (!tag)
        return {};
    const TIEDicomTagType type = tag->DataType == dvAT || tag->DataType == dvUSorSS ? dvSL : tag->DataType;
    if (const auto number = NumberOf(type, tag->Data))
        return QByteArray::number(*number, 'f', type == dvFL || type == dvFD ? 6 : 0);
    return QByteArray(tag->Data.constData());
}

double TIEDicomTags::GetTagNumeric(int index, double fallback) const {
    const TIEDicomTag* tag = GetTag(index);
    return tag ? NumberOf(tag->DataType, tag->Data).value_or(fallback) : fallback;
}

double TIEDicomTags::GetTagNumeric(uint16_t group, uint16_t element, double fallback) const {
    return GetTagNumeric(IndexOf(group, element), fallback);
}

void TIEDicomTags::SetTagNumeric(uint16_t group, uint16_t element, double value) {
    TIEDicomTagType type = DictionaryType(group, element, dvFD);
    if (type == dvUSorSS)
        type = value >= 0 ? dvUS : dvSS;
    TByteWriter data;
    if (type == dvFD)
        data.F64(value);
    else if (type == dvFL)
        data.F32(float(value));
    else if (type == dvSL || type == dvUL)
        data.U32(uint32_t(std::llrint(value)));
    else if (type == dvSS || type == dvUS)
        data.U16(uint16_t(std::llrint(value)));
    else
        ThrowWrongType(group, element, "number");
    Replace({group, element, type, data.Take()});
}

void TIEDicomTags::SetTagString(uint16_t group, uint16_t element, QByteArray value) {
    constexpr TIEDicomTagType TextTypes[] = {dvAE, dvAS, dvCS, dvDA, dvDS, dvDT, dvIS, dvLO,
                                             dvLT, dvPN, dvSH, dvST, dvTM, dvUI, dvUT};
    const TIEDicomTagType type = DictionaryType(group, element, dvCS);
    if (std::ranges::count(TextTypes, type) == 0)
        ThrowWrongType(group, element, "string");
    value.append(value.size() % 2, type == dvUI ? '\0' : ' ');
    Replace({group, element, type, value});
}

void TIEDicomTags::SetTagByteBuffer(uint16_t group, uint16_t element, QByteArray bytes) {
    if (DictionaryType(group, element, dvOB) != dvOB)
        ThrowWrongType(group, element, "byte string");
    bytes.append(bytes.size() % 2, '\0');
    Replace({group, element, dvOB, bytes});
}

void TIEDicomTags::Replace(TIEDicomTag tag) {
    DeleteTag(tag.Group, tag.Element);
    AddTag(std::move(tag));
}

void TIEDicomTags::DeleteTag(int index) {
    if (GetTag(index))
        FTags.erase(FTags.begin() + index);
}

void TIEDicomTags::DeleteTag(uint16_t group, uint16_t element, bool deleteAllInstances) {
    if (deleteAllInstances)
        std::erase_if(FTags, [=](const TIEDicomTag& tag) { return tag.Group == group && tag.Element == element; });
    else
        DeleteTag(IndexOf(group, element));
}

void TIEDicomTags::DeleteGroup(uint16_t group) {
    std::erase_if(FTags, [=](const TIEDicomTag& tag) { return tag.Group == group; });
}

QString TIEDicomTags::GetTagDescription(int index, TIEDicomTagSource* source) const {
    const TIEDicomTag* tag = GetTag(index);
    return tag ? GetTagDescription(tag->Group, tag->Element, source) : QString();
}

QString TIEDicomTags::GetTagDescription(uint16_t group, uint16_t element, TIEDicomTagSource* source) {
    const auto entry = LookupDicomTag(group, element).value_or(TDicomDictionaryEntry{{}, dvUN, dsProprietary});
    if (source)
        *source = entry.Source;
    return QString::fromLatin1(entry.Name.data(), qsizetype(entry.Name.size()));
}

const TIEDicomTags* TIEDicomTags::FindNestedTag(uint16_t group, uint16_t element, int& index) const {
    for (int i = 0; i < Count(); ++i) {
        index = i;
        if (FTags[i].Group == group && FTags[i].Element == element)
            return this;
        for (const TIEDicomTags& item : FTags[i].Children) {
            if (const TIEDicomTags* holder = item.FindNestedTag(group, element, index))
                return holder;
        }
    }
    index = -1;
    return nullptr;
}

void TIEDicomTags::SaveToStream(TByteWriter& out) const {
    out.U8(StreamVersion).I32(Count());
    for (const TIEDicomTag& tag : FTags) {
        out.U16(tag.Group).U16(tag.Element).U8(uint8_t(tag.DataType)).Fill(7).U32(uint32_t(tag.Data.size())).Fill(4);
        out.Bytes(tag.Data).U32(uint32_t(tag.Children.size()));
        for (const TIEDicomTags& item : tag.Children)
            item.SaveToStream(out);
    }
}

void TIEDicomTags::LoadFromStream(TByteReader& in, int depth) {
    if (depth > Limits::MaxNesting)
        throw EFormatError("The DICOM sequences are nested too deeply.");
    const uint8_t version = in.U8();
    for (uint32_t count = version == 0 ? 0 : in.U32(); count > 0; --count) {
        TIEDicomTag tag{in.U16(), in.U16(), std::min(in.Enum8<TIEDicomTagType>(), dvUnknown)};
        in.Skip(7);
        const uint32_t size = in.U32();
        in.Skip(4);
        tag.Data = ToByteArray(in.Bytes(size));
        for (uint32_t items = version == 1 ? 0 : version == 2 ? in.U8() : in.U32(); items > 0; --items)
            tag.Children.emplace_back().LoadFromStream(in, depth + 1);
        AddTag(std::move(tag));
    }
}
