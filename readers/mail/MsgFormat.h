#pragma once

#include <QString>

/// The names and sizes in a .msg file ([MS-OXMSG] 2.2, 2.4).
namespace Msg {

constexpr QLatin1String PropertiesStream("__properties_version1.0");
constexpr QLatin1String ValuePrefix("__substg1.0_");
constexpr QLatin1String NamedStorage("__nameid_version1.0");
constexpr QLatin1String RecipientPrefix("__recip_version1.0_#");
constexpr QLatin1String AttachmentPrefix("__attach_version1.0_#");

// What precedes the entries of a properties stream.
constexpr int RootHeaderSize = 32;
constexpr int EmbeddedHeaderSize = 24;
constexpr int ChildHeaderSize = 8;

constexpr int EntrySize = 16;

} // namespace Msg
