#include "spreadsheet/biff/reading/Hyperlinks.h"

#include "base/CodePages.h"
#include "spreadsheet/biff/records/Values.h"

namespace Biff {

namespace {

constexpr int ClassIdSize = 16;
constexpr int MaxUpLevels = 255;

// The first four bytes of the class ids.
constexpr uint32_t UrlMoniker = 0x79EAC9E0;
constexpr uint32_t FileMoniker = 0x00000303;

// [MS-OSHARED] 2.3.7.1
enum TLinkBit { HasMoniker = 0, HasLocation = 3, HasDisplayName = 4, HasFrameName = 7, MonikerIsText = 8 };

QString ReadText(TByteReader& in) {
    return HlinkStrToString(in, uint64_t(in.U32()) * 2);
}

// [MS-OSHARED] 2.3.7.8
QString ReadFileMoniker(TByteReader& in) {
    const int upLevels = std::min<int>(in.U16(), MaxUpLevels);
    QString path = DecodeText(in.Bytes(in.U32()), CodePage::Ansi).section(QChar(0), 0, 0);
    in.Skip(24);
    if (in.U32() != 0) {
        const uint32_t size = in.U32();
        in.Skip(2);
        path = HlinkStrToString(in, size);
    }
    return QStringLiteral("..\\").repeated(upLevels) + path;
}

/// False for a kind that we do not know, whose size is unknown too.
bool ReadMoniker(TByteReader& in, TXc12Hyperlink& link) {
    const uint32_t kind = in.Sub(ClassIdSize).U32();
    if (kind != UrlMoniker && kind != FileMoniker)
        return false;
    link.HyperlinkType = kind == UrlMoniker ? xhltURL : xhltFile;
    link.Address = kind == UrlMoniker ? HlinkStrToString(in, in.U32()) : ReadFileMoniker(in);
    return true;
}

} // namespace

TXc12Hyperlink ReadHyperlink(TByteReader in, const std::optional<TRecord>& tooltip) {
    TXc12Hyperlink link{ReadArea(in)};
    in.Skip(ClassIdSize + 4);
    const uint32_t flags = in.U32();
    // Some writers announce the two names and leave them out.
    const auto isAtMoniker = [&in] {
        return TByteReader(in).U32() == UrlMoniker || TByteReader(in).U32() == FileMoniker;
    };
    if (Bit(flags, HasDisplayName) && !isAtMoniker())
        link.Display = ReadText(in);
    if (Bit(flags, HasFrameName) && !isAtMoniker())
        link.TargetFrame = ReadText(in);
    if (Bit(flags, HasMoniker) && Bit(flags, MonikerIsText)) {
        link.HyperlinkType = xhltUNC;
        link.Address = ReadText(in);
    } else if (Bit(flags, HasMoniker) && !ReadMoniker(in, link)) {
        return link;
    }
    if (Bit(flags, HasLocation))
        link.Location = link.ScreenTip = ReadText(in);
    if (Bit(flags, HasLocation) && !Bit(flags, HasMoniker))
        link.SetWorkbookAddress(std::exchange(link.Location, {}));
    if (tooltip) {
        TByteReader text = tooltip->Reader(10);
        link.Tooltip = HlinkStrToString(text, text.Remaining());
    }
    return link;
}

} // namespace Biff
