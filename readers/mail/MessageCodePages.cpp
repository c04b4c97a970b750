#include "readers/mail/MessageCodePages.h"

#include "base/CodePages.h"

namespace {

struct TMSGCodePage {
    int Code;
    const char* Name;
};

// The first match holds, in either direction.
constexpr TMSGCodePage CodePages[] = {
    {0, "iso-8859-1"},
    {37, "IBM037"},
    {437, "IBM437"},
    {500, "IBM500"},
    {708, "ASMO-708"},
    {720, "dos-720"},
    {737, "IBM737"},
    {775, "IBM775"},
    {850, "IBM850"},
    {852, "IBM852"},
    {855, "IBM855"},
    {857, "IBM857"},
    {858, "IBM858"},
    {860, "IBM860"},
    {861, "IBM861"},
    {862, "dos-862"},
    {863, "IBM863"},
    {864, "IBM864"},
    {865, "IBM865"},
    {866, "cp866"},
    {869, "IBM869"},
    {870, "IBM870"},
    {874, "windows-874"},
    {875, "cp875"},
    {932, "shift_jis"},
    {936, "gb2312"},
    {949, "ks_c_5601"},
    {950, "big5"},
    {1026, "IBM01026"},
    {1047, "IBM01047"},
    {1140, "IBM01140"},
    {1141, "IBM01141"},
    {1142, "IBM01142"},
    {1143, "IBM01143"},
    {1144, "IBM01144"},
    {1145, "IBM01145"},
    {1146, "IBM01146"},
    {1147, "IBM01147"},
    {1148, "IBM01148"},
    {1149, "IBM01149"},
    {1200, "utf-16"},
    {1201, "unicodeFFFE"},
    {1250, "windows-1250"},
    {1251, "windows-1251"},
    {1252, "iso-8859-1"},
    {1253, "windows-1253"},
    {1254, "windows-1254"},
    {1255, "iso-8859-8"},
    {1256, "windows-1256"},
    {1257, "windows-1257"},
    {1258, "windows-1258"},
    {1361, "Johab"},
    {1932, "x-euc-jp"},
    {10000, "macintosh"},
    {10001, "x-mac-japanese"},
    {10002, "x-mac-chinesetrad"},
    {10003, "x-mac-korean"},
    {10004, "x-mac-arabic"},
    {10005, "x-mac-hebrew"},
    {10006, "x-mac-greek"},
    {10007, "x-mac-cyrillic"},
    {10008, "x-mac-chinesesimp"},
    {10010, "x-mac-romanian"},
    {10017, "x-mac-ukrainian"},
    {10021, "x-mac-thai"},
    {10029, "x-mac-ce"},
    {10079, "x-mac-icelandic"},
    {10081, "x-mac-turkish"},
    {10082, "x-mac-croatian"},
    {12000, "utf-32"},
    {12001, "utf-32BE"},
    {20001, "x-cp20001"},
    {20002, "x-Chinese-Eten"},
    {20003, "x-cp20003"},
    {20004, "x-cp20004"},
    {20005, "x-cp20005"},
    {20105, "us-ascii"},
    {20106, "DIN_66003"},
    {20107, "SEN_850200_B"},
    {20108, "NS_4551-1"},
    {20127, "us-ascii"},
    {20261, "x-cp20261"},
    {20269, "x-cp20269"},
    {20277, "IBM277"},
    {20278, "IBM278"},
    {20280, "IBM280"},
    {20284, "IBM284"},
    {20285, "IBM285"},
    {20290, "IBM290"},
    {20297, "IBM297"},
    {20420, "IBM420"},
    {20423, "IBM423"},
    {20424, "IBM424"},
    {20833, "x-EBCDIC-KoreanExtended"},
    {20838, "IBM-Thai"},
    {20866, "koi8-r"},
    {20871, "IBM871"},
    {20880, "IBM880"},
    {20905, "IBM905"},
    {20924, "IBM00924"},
    {20932, "EUC-JP"},
    {20936, "x-cp20936"},
    {20949, "x-cp20949"},
    {21025, "cp1025"},
    {21866, "koi8-u"},
    {28591, "iso-8859-1"},
    {28592, "iso-8859-2"},
    {28594, "iso-8859-4"},
    {28595, "iso-8859-5"},
    {28596, "iso-8859-6"},
    {28597, "iso-8859-7"},
    {28598, "iso-8859-8"},
    {28599, "iso-8859-9"},
    {28603, "iso-8859-13"},
    {28605, "iso-8859-15"},
    {29001, "x-Europa"},
    {38598, "iso-8859-8-i"},
    {50220, "iso-2022-jp"},
    {50221, "csISO2022JP"},
    {50225, "ISO-2022-KR"},
    {50227, "x-cp50227"},
    {51932, "EUC-JP"},
    {51936, "EUC-CN"},
    {50949, "_autodetect_kr"},
    {51949, "euc-kr"},
    {52936, "HZ-GB-2312"},
    {54936, "GB18030"},
    {57002, "x-iscii-de"},
    {57003, "x-iscii-be"},
    {57004, "x-iscii-ta"},
    {57005, "x-iscii-te"},
    {57006, "x-iscii-as"},
    {57007, "x-iscii-or"},
    {57008, "x-iscii-ka"},
    {57009, "x-iscii-ma"},
    {57010, "x-iscii-gu"},
    {57011, "x-iscii-pa"},
    {65000, "UNICODE-1-1-UTF-7"},
    {65001, "UTF-8"},
};

// The Windows code page of those who send their mail in another.
constexpr std::pair<int, int> AnsiOfInternetCodePage[] = {
    {20866, 1251}, {21866, 1251}, {28591, 1252}, {28592, 1250}, {28594, 1257}, {28595, 1251}, {28596, 1256},
    {28597, 1253}, {28598, 1255}, {28599, 1254}, {28605, 1252}, {38598, 1255}, {50220, 932},  {50221, 932},
    {50222, 932},  {50225, 949},  {51932, 932},  {51949, 949},  {52936, 936},  {54936, 936},
};

// By locale identifier, or by its language alone.
constexpr std::pair<int, int> AnsiOfLocale[] = {
    {0x0404, 950}, {0x0C04, 950}, {0x1404, 950}, {0x0C1A, 1251}, {0x01, 1256}, {0x02, 1251}, {0x04, 936},
    {0x05, 1250},  {0x08, 1253},  {0x0D, 1255},  {0x0E, 1250},   {0x11, 932},  {0x12, 949},  {0x15, 1250},
    {0x18, 1250},  {0x19, 1251},  {0x1A, 1250},  {0x1B, 1250},   {0x1E, 874},  {0x1F, 1254}, {0x22, 1251},
    {0x23, 1251},  {0x24, 1250},  {0x25, 1257},  {0x26, 1257},   {0x27, 1257}, {0x29, 1256}, {0x2A, 1258},
};

constexpr int Ascii = 20127;
constexpr int LanguageMask = 0x3FF;

} // namespace

QString CharsetOfCodePage(int codePage) {
    for (const TMSGCodePage& row : CodePages)
        if (row.Code == codePage)
            return row.Name;
    return QStringLiteral("windows-%1").arg(codePage);
}

int GetCodePageFromString(const QString& charset) {
    for (const TMSGCodePage& row : CodePages)
        if (charset.compare(QLatin1String(row.Name), Qt::CaseInsensitive) == 0)
            return row.Code;
    const QLatin1String prefix("windows-");
    return charset.startsWith(prefix, Qt::CaseInsensitive) ? charset.mid(prefix.size()).toInt() : 0;
}

int GuessAnsiCodePage(int internetCodePage, int locale) {
    for (const auto& [internet, ansi] : AnsiOfInternetCodePage)
        if (internet == internetCodePage)
            return ansi;
    if (internetCodePage != 0 && internetCodePage != Ascii && internetCodePage != CodePage::Utf8)
        return internetCodePage;
    for (const auto& [key, ansi] : AnsiOfLocale)
        if (key == locale || key == (locale & LanguageMask))
            return ansi;
    return 0;
}

QString DecodeMessageText(TBytes bytes, int codePage) {
    const bool isUndeclared = codePage == 0 || codePage == Ascii;
    if (isUndeclared || codePage == CodePage::Utf16LE) // Some messages name UTF-16 for their 8-bit texts too.
        codePage = IsValidUtf8(bytes) ? CodePage::Utf8 : CodePage::Ansi;
    return DecodeText(bytes, codePage);
}
