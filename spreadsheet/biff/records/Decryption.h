#pragma once

#include "base/ByteReader.h"
#include "base/Rc4.h"

#include <optional>

namespace Biff {

/// The RC4 encryption of Office binary documents, with its 40-bit key ([MS-OFFCRYPTO] 2.3.6).
class TWorkbookCipher {
public:
    /// Whether a FILEPASS record names the RC4 that this cipher decrypts, and not its CryptoAPI variant.
    static bool Supports(TByteReader filePass);

    /// Nothing when the password is wrong.
    static std::optional<TWorkbookCipher> Open(TByteReader filePass, const QString& password);

    /// Decrypts the bytes that lie at `position` in the workbook stream. Positions must ascend from call to call.
    void Decrypt(std::span<uint8_t> bytes, uint64_t position);

private:
    void StartBlock(uint32_t block);
    uint8_t NextKeyByte();

    QByteArray FKey;
    std::optional<TRc4> FKeyStream;
    uint64_t FPosition = 0; ///< Of the next byte of the key stream.
};

} // namespace Biff
