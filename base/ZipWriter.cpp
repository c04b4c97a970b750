#include "base/ZipWriter.h"

#include "base/Deflate.h"

void TZipWriter::Add(const QString& name, const QByteArray& content) {
    constexpr uint16_t Version = 20;
    constexpr uint16_t Utf8Names = 0x800;
    constexpr uint16_t FirstDosDate = 0x21;
    if (FCount == 0xFFFF || FArchive.Size() + uint64_t(content.size()) >= 0x7FFFFFFF)
        throw EError("The content is too large for a ZIP archive.");

    const QByteArray deflated = Deflate(AsBytes(content), TDeflateWrapper::None);
    const bool smaller = deflated.size() < content.size();
    const QByteArray& body = smaller ? deflated : content;
    const QByteArray encodedName = name.toUtf8();

    TByteWriter shared;
    shared.U16(Version).U16(Utf8Names).U16(smaller ? 8 : 0).U16(0).U16(FirstDosDate).U32(Crc32(AsBytes(content)));
    shared.U32(uint32_t(body.size())).U32(uint32_t(content.size())).U16(uint16_t(encodedName.size())).U16(0);

    FDirectory.Text("PK\1\2").U16(Version).Bytes(shared.Data()).Fill(10).U32(uint32_t(FArchive.Size()));
    FDirectory.Bytes(encodedName);
    FArchive.Text("PK\3\4").Bytes(shared.Data()).Bytes(encodedName).Bytes(body);
    ++FCount;
}

QByteArray TZipWriter::Finish() {
    const auto directoryOffset = uint32_t(FArchive.Size());
    FArchive.Bytes(FDirectory.Data());
    FArchive.Text("PK\5\6").Fill(4).U16(uint16_t(FCount)).U16(uint16_t(FCount));
    FArchive.U32(uint32_t(FDirectory.Size())).U32(directoryOffset).U16(0);
    return FArchive.Take();
}
