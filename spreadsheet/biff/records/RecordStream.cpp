#include "spreadsheet/biff/records/RecordStream.h"

#include "base/CompoundFile.h"
#include "spreadsheet/biff/records/Decryption.h"

namespace Biff {

namespace {

/// How many bytes at the start of a record are never encrypted ([MS-XLS] 2.2.10).
size_t ClearSize(const TRecord& record) {
    using enum TRecId;
    if (record.Id == BoundSheet)
        return std::min<size_t>(4, record.Body.size());
    constexpr TRecId clearRecords[] = {Bof, FilePass, UsrExcl, FileLock, InterfaceHdr, RrdInfo, RrdHead};
    return std::ranges::count(clearRecords, record.Id) ? record.Body.size() : 0;
}

} // namespace

bool TContinuedRecord::AtEnd() {
    while (FIn.AtEnd() && FNext < FBodies.size())
        FIn = TByteReader(FBodies[FNext++]);
    return FIn.AtEnd();
}

TByteReader& TContinuedRecord::Current() {
    if (AtEnd())
        throw EFormatError(FEndMessage);
    return FIn;
}

uint16_t TContinuedRecord::U16() {
    const uint8_t low = U8();
    return uint16_t(low | U8() << 8);
}

uint32_t TContinuedRecord::U32() {
    const uint32_t low = U16();
    return low | uint32_t(U16()) << 16;
}

void TContinuedRecord::Skip(uint64_t count) {
    while (count > 0) {
        TByteReader& in = Current();
        count -= in.Bytes(std::min(count, in.Remaining())).size();
    }
}

QByteArray TContinuedRecord::Bytes(uint64_t count) {
    QByteArray bytes;
    while (uint64_t(bytes.size()) < count) {
        TByteReader& in = Current();
        bytes += QByteArrayView(in.Bytes(std::min<uint64_t>(count - bytes.size(), in.Remaining())));
    }
    return bytes;
}

QByteArray TContinuedRecord::Rest() {
    QByteArray bytes;
    while (!AtEnd())
        bytes += QByteArrayView(FIn.Rest());
    return bytes;
}

QString TContinuedRecord::Characters(int count, bool wide) {
    QString text;
    while (text.size() < count) {
        if (FIn.Remaining() < (wide ? 2u : 1u)) {
            FIn.Rest();
            wide = U8() & 1;
        }
        const uint64_t units = std::min<uint64_t>(count - text.size(), FIn.Remaining() / (wide ? 2 : 1));
        text += wide ? FIn.Utf16(units) : QString::fromLatin1(QByteArrayView(FIn.Bytes(units)));
    }
    return text;
}

const TCompoundEntry& FindWorkbookStream(const TCompoundFile& file) {
    for (const QStringView name : {QStringView(u"Workbook"), QStringView(u"Book")})
        if (const TCompoundEntry* stream = file.Root().Find(name))
            return *stream;
    throw EFormatError("The file is not an Excel workbook");
}

std::optional<TRecord> TXLSStream::Peek() const {
    TByteReader in = TByteReader(AsBytes(FData)).At(FPosition);
    if (in.Remaining() < RecordHeaderSize)
        return std::nullopt;
    const auto id = in.Enum16<TRecId>();
    const uint16_t length = in.U16();
    if (length > in.Remaining())
        return std::nullopt;
    return TRecord{id, in.Bytes(length)};
}

std::optional<TRecord> TXLSStream::NextIf(TRecId id) {
    const auto record = Peek();
    return record && record->Id == id ? Next() : std::nullopt;
}

TContinuedRecord TXLSStream::Continued(const TRecord& record) {
    TContinuedRecord whole;
    for (std::optional piece = record; piece; piece = NextIf(TRecId::Continue))
        whole.Append(piece->Body);
    return whole;
}

void TXLSStream::SkipSubstream() {
    for (int depth = 1; depth > 0;) {
        const auto record = Next();
        if (!record)
            return;
        depth += IsBof(record->Id) - (record->Id == TRecId::Eof);
    }
}

bool TXLSStream::SetReadDecrypt(const TRecord& filePass, const QString& password) {
    auto cipher = TWorkbookCipher::Open(filePass.Reader(), password);
    if (!cipher)
        return false;
    const uint64_t start = FPosition;
    auto* data = reinterpret_cast<uint8_t*>(FData.data());
    while (const auto record = Next()) {
        const size_t size = record->Body.size() - ClearSize(*record);
        cipher->Decrypt({data + FPosition - size, size}, FPosition - size);
    }
    FPosition = start;
    return true;
}

} // namespace Biff
