#include "base/Dates.h"
#include "base/Paths.h"
#include "readers/mail/CompressedRtf.h"
#include "readers/mail/MessageCodePages.h"
#include "readers/mail/MessageProperties.h"
#include "readers/mail/writers/MessageWriters.h"

#include <QUuid>

namespace {

using enum TMSGPropertyCategory;

// Each category by the first id of its range.
constexpr std::pair<uint16_t, TMSGPropertyCategory> Categories[] = {
    {0x0000, mpcGeneral},
    {0x0001, mpcEnvelope},
    {0x0C00, mpcRecipient},
    {0x0E00, mpcNonTransmittable},
    {0x1000, mpcMessage},
    {0x3400, mpcMessageStore},
    {0x3600, mpcFolderABContainer},
    {0x3700, mpcAttachment},
    {0x3900, mpcAddressBook},
    {0x3A00, mpcUser},
    {0x3C00, mpcDistributionList},
    {0x3D00, mpcProfile},
    {0x3E00, mpcStatus},
    {0x4000, mpcTransportEnvelope},
    {0x5800, mpcTransportRecipient},
    {0x6000, mpcUserNonTransmittable},
    {0x6600, mpcProviderNonTransmittable},
    {0x6800, mpcMessageClassContent},
    {0x7C00, mpcMessageClassNonTransmittable},
    {0x8000, mpcUserProperty},
    {0xFFFF, mpcGeneral},
};

QString ReadGuid(TByteReader& in) {
    QUuid guid;
    guid.data1 = in.U32();
    guid.data2 = in.U16();
    guid.data3 = in.U16();
    std::ranges::copy(in.Bytes(8), guid.data4);
    return guid.toString().toUpper();
}

template <class TText> TText WithoutTerminator(TText text) {
    while (text.endsWith('\0'))
        text.chop(1);
    return text;
}

TMSGValue ReadValue(uint16_t type, const QByteArray& data) {
    TByteReader in(AsBytes(data));
    if (data.size() < PropType::FixedSize(type))
        return {};
    switch (type) {
    case PropType::Int16:
        return in.I16();
    case PropType::Int32:
        return in.I32();
    case PropType::Float:
        return double(in.F32());
    case PropType::Double:
        return in.F64();
    case PropType::Currency:
        return double(in.I64()) / 10000;
    case PropType::SerialDate:
        return SerialToDateTime(in.F64());
    case PropType::Error:
        return in.U32();
    case PropType::Boolean:
        return in.U16() != 0;
    case PropType::Int64:
        return double(in.I64());
    case PropType::Time:
        return FileTimeToDateTime(in.U64());
    case PropType::Guid:
        return ReadGuid(in);
    case PropType::String8:
        return WithoutTerminator(data);
    case PropType::Unicode:
        return WithoutTerminator(in.Utf16(in.Size() / 2));
    default:
        return data;
    }
}

// The extension of each kind of picture that messages carry.
constexpr std::pair<const char*, const char*> PictureExtensions[] = {
    {"image/png", "png"},
    {"image/jpeg", "jpg"},
    {"image/jpg", "jpg"},
    {"image/pjpeg", "jpg"},
    {"image/gif", "gif"},
    {"image/bmp", "bmp"},
    {"image/tiff", "tif"},
    {"image/webp", "webp"},
    {"image/svg+xml", "svg"},
    {"image/x-icon", "ico"},
    {"image/vnd.microsoft.icon", "ico"},
    {"image/heic", "heic"},
    {"image/avif", "avif"},
};

/// A picture without a name, as an HTML message holds them inline: the name in its content id, such as
/// "image001.png@01D9A2B3", else "image" with the extension of its type. Empty for anything else.
QString PictureName(const TMSGProperties& attachment) {
    const QString type = attachment.GetText(Tag::AttachMimeTag).section(u';', 0, 0).trimmed().toLower();
    const auto* picture = std::ranges::find_if(PictureExtensions, [&](const auto& row) { return type == row.first; });
    if (picture == std::end(PictureExtensions))
        return {};
    const QString extension = picture->second;
    const QString id = attachment.GetText(Tag::AttachContentId).section(u'@', 0, 0).trimmed();
    const QString idExtension = LowerFileExt(id).mid(1);
    const bool idIsName = id.size() > idExtension.size() + 1 &&
                          (idExtension == extension || (idExtension == u"jpeg" && extension == u"jpg"));
    return idIsName ? id : "image." + extension;
}

bool IsMimeMessage(const TMSGProperty& attachment) {
    return attachment.SubProperties.GetText(Tag::AttachMimeTag).compare(u"message/rfc822", Qt::CaseInsensitive) == 0;
}

const TMSGProperty* DataOf(const TMSGProperty& attachment) {
    if (attachment.PropertyID() == Tag::IdOf(Tag::AttachData))
        return &attachment;
    return attachment.SubProperties.GetPropertyByTag(Tag::AttachData, true, false);
}

} // namespace

TMSGPropertyCategory TMSGProperty::GetCategory() const {
    const auto isReached = [this](const auto& range) { return range.first <= PropertyID(); };
    return std::prev(std::ranges::partition_point(Categories, isReached))->second;
}

QString TMSGProperty::GetName(bool includeCaption, bool mapiAlways) const {
    if (!mapiAlways && !SubProperties.Items.empty()) {
        const QString name = AsString();
        return name.isEmpty() && TagID == Tag::FixedProperties ? QStringLiteral("Properties") : name;
    }
    const auto row = FindTagRow(TagID);
    if (!row)
        return {};
    return includeCaption ? QStringLiteral("%1 (%2)").arg(row->Name, row->Caption) : row->Name;
}

qsizetype TMSGProperty::ValueLength() const {
    if (const int size = PropType::FixedSize(PropertyType()))
        return size;
    const auto* bytes = std::get_if<QByteArray>(&Value);
    return bytes ? bytes->size() : AsString().size();
}

QString TMSGProperty::AsString() const {
    if (const auto* text = std::get_if<QString>(&Value))
        return *text;
    if (const auto* bytes = std::get_if<QByteArray>(&Value))
        return DecodeMessageText(AsBytes(*bytes), CodePage);
    if (const auto* date = std::get_if<QDateTime>(&Value))
        return date->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (const auto* flag = std::get_if<bool>(&Value))
        return *flag ? QStringLiteral("True") : QStringLiteral("False");
    const auto number = AsNumber();
    return number ? QString::number(*number, 'g', 15) : QString();
}

std::optional<double> TMSGProperty::AsNumber() const {
    return std::visit(
        []<class T>(const T& value) -> std::optional<double> {
            if constexpr (std::is_arithmetic_v<T>)
                return value;
            return std::nullopt;
        },
        Value);
}

void TMSGProperty::ApplyValue(const QByteArray& data) {
    const QByteArray rtf = TagID == Tag::RtfBody ? DecompressRTF(AsBytes(data)) : QByteArray();
    Value = rtf.isEmpty() ? ReadValue(PropertyType(), data) : QString::fromLatin1(rtf);
}

QString TMSGProperty::GetAttachmentFileName(int index) const {
    QString name = SubProperties.GetText(Tag::AttachLongFileName).trimmed();
    if (name.isEmpty())
        name = SubProperties.GetText(Tag::AttachFileName).trimmed();
    const TMSGProperties* embedded = EmbeddedMessage();
    if (name.isEmpty() && embedded)
        name = embedded->GetSubject().simplified().replace(u'/', u'_').replace(u'\\', u'_');
    if (name.isEmpty() && !embedded)
        name = PictureName(SubProperties);
    const bool wasUnnamed = name.isEmpty();
    if (wasUnnamed)
        name = QStringLiteral("Attachment %1").arg(index + 1);
    const bool isSavedAsEml = embedded || (wasUnnamed && IsMimeMessage(*this));
    return isSavedAsEml && LowerFileExt(name) != u".eml" ? name + ".eml" : name;
}

QString TMSGProperty::GetAttachmentName(int index) const {
    const QString name = SubProperties.GetText(Tag::DisplayName);
    return name.isEmpty() ? GetAttachmentFileName(index) : name;
}

qint64 TMSGProperty::GetAttachmentFileSize() const {
    const TMSGProperty* size = SubProperties.GetFixed(Tag::AttachSize);
    if (const auto number = size ? size->AsNumber() : std::nullopt)
        return qint64(*number);
    const TMSGProperty* data = DataOf(*this);
    return data && !EmbeddedMessage() ? data->ValueLength() : 0;
}

TMSGAttachmentKind TMSGProperty::AttachmentKind() const {
    if (EmbeddedMessage() || IsMimeMessage(*this))
        return TMSGAttachmentKind::akMessage;
    const TMSGProperty* data = DataOf(*this);
    if (data && data->TagID == Tag::AttachObject)
        return TMSGAttachmentKind::akOLEObject;
    return data && data->TagID == Tag::AttachData ? TMSGAttachmentKind::akAttachment : TMSGAttachmentKind::akUnknown;
}

const TMSGProperties* TMSGProperty::EmbeddedMessage() const {
    const TMSGProperty* object = SubProperties.GetPropertyByTag(Tag::AttachObject, false, false);
    return object && object->SubProperties.IsMainProperties ? &object->SubProperties : nullptr;
}

QByteArray TMSGProperty::GetAttachmentData() const {
    if (const TMSGProperties* message = EmbeddedMessage())
        return WriteEml(*message);
    const TMSGProperty* data = DataOf(*this);
    const auto* bytes = data ? std::get_if<QByteArray>(&data->Value) : nullptr;
    return bytes ? *bytes : QByteArray();
}
