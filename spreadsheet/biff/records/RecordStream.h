#pragma once

#include "base/ByteReader.h"
#include "spreadsheet/biff/records/RecordIds.h"

#include <QVarLengthArray>
#include <optional>

class TCompoundFile;
struct TCompoundEntry;

namespace Biff {

constexpr int RecordHeaderSize = 4;
constexpr int MaxRecordSize = 8224;

/// One record, as a view into its stream.
struct TRecord {
    TRecId Id = {};
    TBytes Body;

    TByteReader Reader(uint64_t offset = 0) const { return TByteReader(Body).At(offset); }
};

/// A record with the CONTINUE records that follow it, read as one. Whatever passes the end throws EFormatError.
class TContinuedRecord {
public:
    void Append(TBytes body) { FBodies.append(body); }

    /// What the error says when the end is passed.
    void SetEndMessage(const char* message) { FEndMessage = message; }

    bool AtEnd();
    uint8_t U8() { return Current().U8(); }
    uint16_t U16();
    uint32_t U32();
    void Skip(uint64_t count);
    QByteArray Bytes(uint64_t count);
    QByteArray Rest();

    /// [MS-XLS] 2.5.293: characters that go on in the next record say their width again there.
    QString Characters(int count, bool wide);

    /// A flags byte and `count` characters.
    QString StringBody(int count) { return count > 0 || !AtEnd() ? Characters(count, U8() & 1) : QString(); }

private:
    TByteReader& Current();

    QVarLengthArray<TBytes, 2> FBodies;
    qsizetype FNext = 0;
    TByteReader FIn;
    const char* FEndMessage = "CONTINUE record is missing";
};

/// The stream "Workbook", or else "Book". Throws EFormatError when the file has neither.
const TCompoundEntry& FindWorkbookStream(const TCompoundFile& file);

/// The records of a workbook stream, which is held in memory as a whole.
class TXLSStream {
public:
    explicit TXLSStream(QByteArray records) : FData(std::move(records)) {}

    uint64_t Size() const { return uint64_t(FData.size()); }
    uint64_t Pos() const { return FPosition; }
    void Seek(uint64_t position) { FPosition = std::min(position, Size()); }

    /// Nothing once no whole record is left.
    std::optional<TRecord> Next() {
        const auto record = Peek();
        if (record)
            FPosition += RecordHeaderSize + record->Body.size();
        return record;
    }

    std::optional<TRecord> Peek() const;

    /// The next record if it is of that kind; otherwise it is left.
    std::optional<TRecord> NextIf(TRecId id);

    /// Takes the CONTINUE records that follow `record`, which was the last one read.
    TContinuedRecord Continued(const TRecord& record);

    /// After a BOF: passes over the rest of its substream, nested ones included.
    void SkipSubstream();

    /// Decrypts all that follows the FILEPASS record just read. False, with nothing changed, for a wrong password.
    bool SetReadDecrypt(const TRecord& filePass, const QString& password);

private:
    QByteArray FData;
    uint64_t FPosition = 0;
};

} // namespace Biff
