#pragma once

#include "base/ByteReader.h"
#include "readers/documents/BaseDocument.h"

struct TWPDFileHeader {
    uint32_t DocumentPointerPosition = 0;
    uint8_t ProductID = 0;
    uint8_t FileType = 0;
    uint8_t MajorVersion = 0;
    uint8_t MinorVersion = 0;
    uint16_t EncryptionPosition = 0;
    uint16_t IndexHeaderPosition = 0;
    uint32_t DocumentEnd = 0;
};

struct TWPDHeaderPacket {
    uint16_t PID = 0;
    uint8_t PacketType = 0;
    uint32_t PacketPosition = 0;
    bool HasChildren = false;
};

/// What a font packet says of its font.
struct TWPDFontDescriptor {
    uint16_t PacketID = 0;
    uint16_t CharacterWidth = 0;
    uint16_t AscenderHeight = 0;
    uint16_t xHeight = 0;
    uint16_t DescenderHeight = 0;
    uint16_t ItalicsAdjust = 0;
    uint8_t PrimaryFamilyId = 0;
    uint8_t PrimaryFamilyMemberId = 0;
    uint8_t ScriptingSystem = 0;
    uint8_t PrimaryCharacterSet = 0;
    uint8_t Width = 0;
    uint8_t Weight = 0;
    uint8_t Attributes = 0;
    uint8_t GeneralCharacteristics = 0;
    uint8_t Classification = 0;
    uint8_t FillByte = 0;
    uint8_t FontType = 0;
    uint8_t FontSourceFileType = 0;
    QString FontName;
};

/// Reads the text of a WordPerfect 6 to 9 document, bare or inside a compound file.
class TWordPerfectFile : public TMSWBaseDocument {
public:
    bool IsPasswordProtected() const override { return Header.EncryptionPosition != 0; }

    TWPDFileHeader Header;
    std::vector<TWPDHeaderPacket> HeaderPacketList;
    std::vector<TWPDFontDescriptor> FontDescriptorList;

protected:
    void ClearDocument() override;
    void ReadDocument(TBytes bytes) override;

private:
    void ReadStream(TByteReader in);
    void ReadHeader(TByteReader in);
    void ReadIndex(TByteReader in);

    // Each of these consumes a function and gives its text.
    QString ReadFunction(TByteReader& in);
    QString ReadGroup(uint8_t group, TByteReader& in);
    QString ReadExtendedCharacter(TByteReader& in) const;

    QString EndOfLine(uint8_t subfunction) const;
    QString Margin(uint8_t subfunction, TByteReader data) const;
    QString Justification(uint8_t subfunction, TByteReader data);
    QString FontChange(uint8_t subfunction, TByteReader data);
    QString Tab(uint8_t subfunction);
    QString Attribute(uint8_t attribute, bool on) const;
    QString UnlessUndone(const QString& text) const { return UndoOn ? QString() : text; }

    bool UndoOn = false; ///< Inside deleted text that the file keeps for undoing.
    bool FontChanged = false;
    QString LastJustify;
};
