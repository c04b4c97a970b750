#include "readers/documents/WordPerfectFile.h"

#include "base/CodePages.h"
#include "base/CompoundFile.h"
#include "readers/documents/WordPerfectCharacters.h"

namespace {

enum TFunction : uint8_t {
    SoftSpace = 0x80,
    HardHyphen = 0x84,
    DormantReturn = 0x87,
    HardReturn = 0xCC,
    SoftReturn = 0xCF,
    EndOfLineGroup = 0xD0,
    ColumnGroup = 0xD2,
    ParagraphGroup = 0xD3,
    CharacterGroup = 0xD4,
    NumberIncrementGroup = 0xDB,
    NumberDecrementGroup = 0xDC,
    MergeGroup = 0xDE,
    BoxGroup = 0xDF,
    TabGroup = 0xE0,
    LastGroup = 0xE2,
    ExtendedCharacter = 0xF0,
    Undo = 0xF1,
    AttributeOn = 0xF2,
    AttributeOff = 0xF3
};

constexpr TMarkup LineBreak = {"\r\n", "\r\n\\line ", "<br>\r\n"};
constexpr TMarkup ParagraphBreak = {"\r\n", "\r\n\\par ", "<p></p>\r\n"};
constexpr TMarkup PageBreak = {"\r\n", "\r\n\\page ", "<br>\r\n"};
constexpr TMarkup SourceLineBreak = {"\r\n", "\r\n", "<br>\r\n"};

constexpr struct {
    uint8_t Code;
    TMarkup On, Off;
} Attributes[] = {{5, {"", "", "<sup>"}, {"", "", "</sup>"}},
                  {6, {"", "", "<sub>"}, {"", "", "</sub>"}},
                  {8, {"", "\\i ", "<i>"}, {"", "\\i0 ", "</i>"}},
                  {12, {"", "\\b ", "<b>"}, {"", "\\b0 ", "</b>"}},
                  {13, {"", "\\strike ", "<s>"}, {"", "\\strike0 ", "</s>"}},
                  {14, {"", "\\ul ", "<u>"}, {"", "\\ul0 ", "</u>"}}};

constexpr int UnitsPerInch = 1200;
constexpr int UnitsPerPoint = 50;

bool IsOneOf(int value, std::initializer_list<int> values) {
    return std::ranges::count(values, value) > 0;
}

TWPDFontDescriptor ReadFontDescriptor(uint16_t packetId, TByteReader in) {
    constexpr uint16_t MaxFontName = 256;
    TWPDFontDescriptor font{.PacketID = packetId};
    for (uint16_t* field :
         {&font.CharacterWidth, &font.AscenderHeight, &font.xHeight, &font.DescenderHeight, &font.ItalicsAdjust})
        *field = in.U16();
    for (uint8_t* field :
         {&font.PrimaryFamilyId, &font.PrimaryFamilyMemberId, &font.ScriptingSystem, &font.PrimaryCharacterSet,
          &font.Width, &font.Weight, &font.Attributes, &font.GeneralCharacteristics, &font.Classification,
          &font.FillByte, &font.FontType, &font.FontSourceFileType})
        *field = in.U8();
    const uint16_t length = std::min(in.U16(), MaxFontName);
    font.FontName = DecodeText(in.Bytes(std::min<uint64_t>(length, in.Remaining())), CodePage::Ansi).remove(QChar());
    return font;
}

} // namespace

void TWordPerfectFile::ClearDocument() {
    TMSWBaseDocument::ClearDocument();
    Header = {};
    HeaderPacketList.clear();
    FontDescriptorList.clear();
    UndoOn = FontChanged = false;
    LastJustify.clear();
}

void TWordPerfectFile::ReadDocument(TBytes bytes) {
    if (TCompoundFile::HasSignature(bytes))
        ReadStream(TByteReader(AsBytes(TCompoundFile(bytes).Read(u"PerfectOffice_MAIN"))));
    else
        ReadStream(TByteReader(bytes));
}

void TWordPerfectFile::ReadStream(TByteReader in) {
    ReadHeader(in);
    if (Header.IndexHeaderPosition != 0)
        ReadIndex(in.At(Header.IndexHeaderPosition));
    if (!Parses(TWordParseItem::wpiText))
        return;
    QString text = BuildTextHeader();
    in.Seek(Header.DocumentPointerPosition);
    while (in.Position() < std::min<uint64_t>(Header.DocumentEnd, in.Size())) {
        const uint8_t byte = in.PeekU8();
        if (byte == 0 || byte == ' ' || byte > '~')
            text += ReadFunction(in);
        else
            text += UnlessUndone(Escaped(in.U8() < ' ' ? WordPerfectShorthand(byte) : QChar(byte)));
    }
    AddText(text + BuildTextFooter(), FText);
}

void TWordPerfectFile::ReadHeader(TByteReader in) {
    constexpr uint8_t Version6 = 2;
    const bool hasSignature = AsText(in.Bytes(4)) == "\xFFWPC";
    Header.DocumentPointerPosition = in.U32();
    Header.ProductID = in.U8();
    Header.FileType = in.U8();
    Header.MajorVersion = in.U8();
    Header.MinorVersion = in.U8();
    Header.EncryptionPosition = in.U16();
    Header.IndexHeaderPosition = in.U16();
    in.Skip(4);
    Header.DocumentEnd = in.U32();
    if (IsPasswordProtected())
        ThrowPasswordProtected();
    if (!hasSignature || Header.MajorVersion != Version6)
        throw EFormatError("File stream is not valid WordPerfect 6/7/8/9 document.");
}

void TWordPerfectFile::ReadIndex(TByteReader in) {
    constexpr int EntrySize = 14;
    constexpr int FontNameOffset = 22;
    const uint16_t count = in.Sub(EntrySize).At(2).U16();
    for (uint16_t id = 1; id < count; ++id) {
        TByteReader entry = in.Sub(EntrySize);
        const bool hasChildren = entry.U8() & 1;
        const TWPDHeaderPacket packet = {id, entry.U8(), entry.At(10).U32(), hasChildren};
        HeaderPacketList.push_back(packet);
        // Nothing shows a font's name, so a packet that is too short for one does no harm.
        if (!IsOneOf(packet.PacketType, {0x20, 0x55}) ||
            uint64_t(packet.PacketPosition) + FontNameOffset + 2 > in.Size())
            continue;
        FontDescriptorList.push_back(ReadFontDescriptor(id, in.At(packet.PacketPosition)));
    }
}

QString TWordPerfectFile::ReadFunction(TByteReader& in) {
    const uint8_t function = in.U8();
    if (function >= EndOfLineGroup && function <= LastGroup && function != MergeGroup)
        return ReadGroup(function, in);
    switch (function) {
    case SoftSpace:
        return UnlessUndone(" ");
    case HardHyphen:
        return UnlessUndone("-");
    case DormantReturn:
    case HardReturn:
        return Markup(ParagraphBreak);
    case SoftReturn:
        return UnlessUndone(Markup(LineBreak));
    case ExtendedCharacter:
        return UnlessUndone(ReadExtendedCharacter(in));
    case Undo:
        if (const uint8_t type = in.Bytes(4)[0]; type <= 1)
            UndoOn = type == 0;
        return {};
    case AttributeOn:
    case AttributeOff:
        return UnlessUndone(Attribute(in.Bytes(2)[0], function == AttributeOn));
    default:
        return {};
    }
}

QString TWordPerfectFile::ReadGroup(uint8_t group, TByteReader& in) {
    constexpr int HeadSize = 4;
    const uint8_t subfunction = in.U8();
    const uint16_t size = in.U16();
    if (size < HeadSize)
        throw EFormatError("A function of the WordPerfect document has an impossible size.");
    TByteReader data = in;
    in.Skip(std::min<uint64_t>(size - HeadSize, in.Remaining()));
    if (group == EndOfLineGroup)
        return UnlessUndone(EndOfLine(subfunction));
    if (group == TabGroup)
        return UndoOn ? QString() : Tab(subfunction);
    data.Skip(1);
    switch (group) {
    case ColumnGroup:
        return UnlessUndone(Margin(subfunction, data));
    case ParagraphGroup:
        return Justification(subfunction, data) + Markup(SourceLineBreak);
    case CharacterGroup:
        return FontChange(subfunction, data);
    case NumberIncrementGroup:
    case NumberDecrementGroup:
        return Markup(SourceLineBreak);
    case BoxGroup:
        if (data.U8() == 0)
            throw EFormatError("Incorrect value for numPIDs");
        return {};
    default:
        return {};
    }
}

QString TWordPerfectFile::ReadExtendedCharacter(TByteReader& in) const {
    const uint8_t number = in.U8();
    const uint8_t set = in.U8();
    if (in.U8() != ExtendedCharacter)
        throw EFormatError("Incorrect character instead WP_TOP_EXTENDED_CHARACTER");
    return Escaped(WordPerfectCharacter(set, number));
}

QString TWordPerfectFile::EndOfLine(uint8_t subfunction) const {
    if (IsOneOf(subfunction, {0x01, 0x02, 0x03, 0x14, 0x15, 0x16}))
        return Markup(LineBreak);
    if (IsOneOf(subfunction, {0x04, 0x05, 0x06, 0x17, 0x18, 0x19}))
        return Markup(ParagraphBreak);
    if (IsOneOf(subfunction, {0x09, 0x1C}))
        return Markup(PageBreak);
    // The ends of table cells and rows, without which their words would run together.
    if (subfunction == 0x0A)
        return Markup({"\t", "\\tab ", "\t"});
    if (subfunction >= 0x0B && subfunction <= 0x13)
        return Markup(ParagraphBreak);
    return subfunction == 0x07 ? " " : "";
}

QString TWordPerfectFile::Margin(uint8_t subfunction, TByteReader data) const {
    if (subfunction > 1 || TextFormating != TMSTextFormating::tfRTF)
        return {};
    data.Skip(2);
    return (subfunction == 0 ? "\\pard\\fi" : "\\pard\\ri") + QString::number(data.U16() / UnitsPerInch) + u' ';
}

QString TWordPerfectFile::Justification(uint8_t subfunction, TByteReader data) {
    constexpr uint8_t SetJustification = 5;
    constexpr TMarkup Kinds[] = {{"", "\\pard\\ql ", "left"},
                                 {"", "\\pard\\qj ", "center"},
                                 {"", "\\pard\\qc ", "center"},
                                 {"", "\\pard\\qr ", "right"}};
    if (subfunction != SetJustification)
        return {};
    const QString closing = LastJustify.isEmpty() ? QString() : "</" + std::exchange(LastJustify, {}) + u'>';
    const uint8_t kind = data.Bytes(3)[2];
    if (UndoOn || kind >= std::size(Kinds))
        return closing;
    if (TextFormating != TMSTextFormating::tfHTML)
        return Markup(Kinds[kind]);
    LastJustify = Markup(Kinds[kind]);
    return closing + u'<' + LastJustify + u'>';
}

QString TWordPerfectFile::FontChange(uint8_t subfunction, TByteReader data) {
    if (!IsOneOf(subfunction, {0x1A, 0x1B}) || TextFormating == TMSTextFormating::tfPlainText)
        return {};
    data.Skip(9);
    const int descriptor = data.U16();
    const int size = data.U16();
    if (TextFormating == TMSTextFormating::tfRTF)
        return QStringLiteral("\\pard\\f%1\\fs%2 ").arg(descriptor).arg(size * 2 / UnitsPerPoint);
    return (std::exchange(FontChanged, true) ? "</font><font size=\"" : "<font size=\"") +
           GetHTMLFontSize(size / UnitsPerPoint) + "\">";
}

QString TWordPerfectFile::Tab(uint8_t subfunction) {
    constexpr int Centered = 0x40;
    constexpr int FlushRight = 0x80;
    const int kind = subfunction & ~7;
    if (IsOneOf(kind, {0x00, 0x08, 0x10, 0x20, 0x30, 0x38, 0x48, 0x50, 0x90, 0xD0}))
        return Markup({"\t", "\\pard\\tab ", "\t"});
    if (kind != Centered && kind != FlushRight)
        return {};
    if (TextFormating == TMSTextFormating::tfHTML)
        LastJustify = kind == Centered ? "center" : "right";
    return Markup({"\t", kind == Centered ? "\\pard\\qc " : "\\pard\\qr ", ""});
}

QString TWordPerfectFile::Attribute(uint8_t attribute, bool on) const {
    for (const auto& known : Attributes)
        if (known.Code == attribute)
            return Markup(on ? known.On : known.Off);
    return {};
}
