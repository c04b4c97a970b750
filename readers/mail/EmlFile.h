#pragma once

#include "readers/mail/MailMessage.h"

#include <functional>

/// Reads an Internet message (RFC 5322, MIME). Every part that is no multipart becomes a container among the message's
/// own properties, however deep it lies, and the text parts also make up the message's bodies.
class TEMLFile : public TMailMessage {
public:
    /// May replace a text that was decoded from a character set other than UTF-8.
    std::function<void(const QString& charset, QString& value)> OnConvertCodepage;

    const QByteArray& OriginalEML() const { return Feml; }
    void ClearMessage() override;

protected:
    void Read(const QByteArray& content, const QString& fileName) override;

private:
    QByteArray Feml;
};
