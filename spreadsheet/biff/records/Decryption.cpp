#include "spreadsheet/biff/records/Decryption.h"

#include "base/ByteWriter.h"

#include <QCryptographicHash>

namespace Biff {

namespace {

constexpr uint16_t Rc4Type = 1;
constexpr uint64_t BlockSize = 1024;
constexpr int KeySize = 5;
constexpr int FieldSize = 16;
constexpr int MaxPasswordLength = 31;

QByteArray Md5(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

} // namespace

// [MS-XLS] 2.4.117 and [MS-OFFCRYPTO] 2.3.6.1: RC4 with the MD5 key is version 1.1; the versions 2.2, 3.2 and 4.2
// are CryptoAPI's RC4, whose key is made otherwise.
bool TWorkbookCipher::Supports(TByteReader filePass) {
    if (filePass.Remaining() < 6 + 3 * FieldSize || filePass.U16() != Rc4Type)
        return false;
    const uint16_t major = filePass.U16();
    const uint16_t minor = filePass.U16();
    return major == 1 && minor == 1;
}

std::optional<TWorkbookCipher> TWorkbookCipher::Open(TByteReader filePass, const QString& password) {
    filePass.Skip(6);
    const QByteArray salt = ToByteArray(filePass.Bytes(FieldSize));
    QByteArray verifier = ToByteArray(filePass.Bytes(2 * FieldSize));

    TWorkbookCipher cipher;
    const QByteArray hash = Md5(TByteWriter().Utf16(password.left(MaxPasswordLength)).Take());
    cipher.FKey = Md5((hash.left(KeySize) + salt).repeated(16)).left(KeySize);
    cipher.StartBlock(0);
    for (char& byte : verifier)
        byte = char(byte ^ cipher.NextKeyByte());
    if (Md5(verifier.left(FieldSize)) != verifier.mid(FieldSize))
        return std::nullopt;
    cipher.StartBlock(0);
    return cipher;
}

void TWorkbookCipher::Decrypt(std::span<uint8_t> bytes, uint64_t position) {
    // The bytes in clear use up key stream as well.
    if (position / BlockSize != FPosition / BlockSize)
        StartBlock(uint32_t(position / BlockSize));
    while (FPosition < position)
        NextKeyByte();
    for (uint8_t& byte : bytes)
        byte ^= NextKeyByte();
}

void TWorkbookCipher::StartBlock(uint32_t block) {
    const QByteArray key = Md5(TByteWriter().Bytes(FKey).U32(block).Take());
    FKeyStream.emplace(AsBytes(key));
    FPosition = block * BlockSize;
}

uint8_t TWorkbookCipher::NextKeyByte() {
    const uint8_t byte = FKeyStream->Next();
    if (++FPosition % BlockSize == 0)
        StartBlock(uint32_t(FPosition / BlockSize));
    return byte;
}

} // namespace Biff
