#include "spreadsheet/biff/drawing/PictureStore.h"

#include "base/Deflate.h"
#include "spreadsheet/biff/records/Tolerance.h"
#include "spreadsheet/biff/records/Values.h"

#include <QCryptographicHash>

namespace Biff {

namespace {

constexpr int UidSize = 16;
constexpr size_t MaxClusters = 1 << 16;

bool IsBlip(TFbt type) {
    return type >= TFbt::FirstBlip && type <= TFbt::LastBlip;
}

// [MS-ODRAW] 2.2.23. The record's own type tells its layout; the entry's may name another for this platform.
void ReadBlip(const TMSORecordView& blip, TMSOPicture& picture) {
    const auto type = TMSOBlipType(uint16_t(blip.FBT) - uint16_t(TFbt::FirstBlip));
    TByteReader in = blip.Body;
    in.Skip(Bit(blip.Instance(), 0) ? 2 * UidSize : UidSize);
    if (type < msoblipEMF || type > msoblipPICT) {
        in.Skip(1);
        picture.Stored = ToByteArray(in.Rest());
        return;
    }
    picture.PictType = type;
    in.Skip(28); // The inflated size, the bounds and the size on the page.
    const uint32_t size = in.U32();
    picture.IsCompressed = in.U8() == 0;
    in.Skip(1);
    picture.Stored = ToByteArray(in.Bytes(size));
}

/// Nothing for an entry that is unused or holds no picture.
std::optional<TMSOPicture> ReadFromBSE(TByteReader in) {
    TMSOPicture picture;
    picture.PictType = in.Enum8<TMSOBlipType>();
    picture.RefCount = in.At(24).I32();
    const uint8_t nameSize = in.At(33).U8();
    in.Seek(36);
    picture.BlipName = HlinkStrToString(in, nameSize);
    if (picture.RefCount <= 0 || picture.PictType == msoblipERROR)
        return std::nullopt;
    const auto records = ReadMSORecords(in);
    if (records.empty() || !IsBlip(records[0].FBT))
        throw EFormatError("Expected record missing: BLIP");
    if (records[0].Length > records[0].Body.Size())
        throw EFormatError("Blip size in BSE don't match actually blip");
    ReadBlip(records[0], picture);
    return picture;
}

std::vector<uint32_t> ReadColors(TByteReader in) {
    std::vector<uint32_t> colors;
    while (in.Remaining() >= 4)
        colors.push_back(in.U32());
    return colors;
}

} // namespace

QByteArray TMSOPicture::Picture() const {
    return IsCompressed ? Inflate(AsBytes(Stored), TDeflateWrapper::Zlib) : Stored;
}

QByteArray TMSOPicture::Hash() const {
    return QCryptographicHash::hash(Picture(), QCryptographicHash::Md4);
}

void TMSOPictures::LoadFromStream(TBytes group) {
    const auto top = ReadMSORecords(TByteReader(group));
    if (top.empty() || top[0].FBT != TFbt::DggContainer)
        throw EFormatError("Expected record missing: DGGContainer");
    for (const TMSORecordView& record : ReadMSORecords(top[0].Body)) {
        if (record.FBT == TFbt::Dgg)
            ReadIfSound([&] { ReadClusters(record.Body); });
        else if (record.FBT == TFbt::BStoreContainer && Pictures.empty())
            ReadBlipStore(record.Body);
        else if (record.FBT == TFbt::Opt)
            OPT.LoadFromBuffer(record);
        else if (record.FBT == TFbt::ColorMru)
            ColorMRU = ReadColors(record.Body);
        else if (record.FBT == TFbt::SplitMenuColors)
            SplitMenuColors = ReadColors(record.Body);
        else
            Unknown.emplace_back(record);
    }
}

void TMSOPictures::ReadClusters(TByteReader in) {
    DGG.MaxSpId = in.U32();
    const uint32_t countPlusOne = in.U32();
    DGG.SavedShapes = in.U32();
    DGG.SavedDrawings = in.U32();
    for (uint32_t i = 1; i < countPlusOne && DGG.Clusters.size() < MaxClusters; ++i)
        DGG.Clusters.push_back({in.U32(), in.U32()});
}

void TMSOPictures::ReadBlipStore(TByteReader in) {
    int index = 0;
    for (const TMSORecordView& record : ReadMSORecords(in)) {
        if (record.FBT != TFbt::Bse)
            continue;
        ReadIfSound([&] {
            if (auto picture = ReadFromBSE(record.Body))
                Add(std::move(*picture)).FileBlipId = index;
        });
        ++index;
    }
}

TMSOPicture& TMSOPictures::Add(TMSOPicture picture) {
    picture.Name = QStringLiteral("Picture %1").arg(Pictures.size() + 1);
    picture.FileBlipId = Pictures.empty() ? 0 : Pictures.back().FileBlipId + 1;
    return Pictures.emplace_back(std::move(picture));
}

int TMSOPictures::KeptBlipId(int fileId) const {
    const auto found = std::ranges::lower_bound(Pictures, int64_t(fileId) - 1, {}, &TMSOPicture::FileBlipId);
    return found != Pictures.end() && found->FileBlipId + 1 == fileId ? int(found - Pictures.begin()) + 1 : 0;
}

void TMSOPictures::RegisterDrawing(uint32_t drawingId) {
    if (const auto found = std::ranges::find(DGG.Clusters, drawingId, &TDGGData::DgId); found != DGG.Clusters.end()) {
        found->NewDrawing = false;
        return;
    }
    DGG.Clusters.push_back({drawingId});
    DGG.SavedDrawings = std::max(DGG.SavedDrawings, uint32_t(DGG.Clusters.size()));
}

bool TMSOPictures::HasDrawing(uint32_t drawingId) const {
    return std::ranges::count(DGG.Clusters, drawingId, &TDGGData::DgId) > 0;
}

uint16_t TMSOPictures::NewDrawingId() const {
    return uint16_t(DGG.Clusters.empty() ? 1 : std::ranges::max(DGG.Clusters, {}, &TDGGData::DgId).DgId + 1);
}

void TMSOPictures::TouchDrawing(uint32_t drawingId) {
    if (!HasDrawing(drawingId))
        throw EError(QStringLiteral("Can not update FIDCL for DgId #%1").arg(drawingId));
    for (TDGGData& cluster : DGG.Clusters)
        cluster.NewDrawing |= cluster.DgId == drawingId;
}

void TMSOPictures::DeleteDrawing(uint32_t drawingId) {
    if (DGG.Clusters.empty())
        return;
    if (std::erase_if(DGG.Clusters, [&](const TDGGData& cluster) { return cluster.DgId == drawingId; }) == 0)
        throw EError(QStringLiteral("Can not delete FIDCL for DgId #%1").arg(drawingId));
    DGG.SavedDrawings -= DGG.SavedDrawings > 0;
}

} // namespace Biff
