#include "frames/mail/MessageDocument.h"
#include "tools/lxprobe/Verbs.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

void RunMail(const QStringList& arguments) {
    const auto file = TMailMessage::Open(arguments[0]);
    const TMSGProperties& message = file->Properties;
    QJsonArray attachments;
    for (const TMSGProperty* attachment : message.GetAttachments()) {
        const QByteArray hash = QCryptographicHash::hash(attachment->GetAttachmentData(), QCryptographicHash::Sha256);
        attachments << QJsonObject{{"name", attachment->GetAttachmentFileName(int(attachments.size()))},
                                   {"sha256", QString::fromLatin1(hash.toHex())}};
    }
    const QJsonObject result = {
        {"subject", message.GetSubject()}, {"from", message.GetSenderName()},     {"to", message.GetRecipientName()},
        {"cc", message.GetCC()},           {"body", message.GetShownBody().Text}, {"attachments", attachments},
    };
    Print(QJsonDocument(result).toJson(QJsonDocument::Compact) + '\n');
}

void SaveMail(const QString& filePath, const QString& outPath) {
    NeedApplication();
    SaveMessageAs(*TMailMessage::Open(filePath), outPath);
}
