#pragma once

#include "readers/mail/MailMessage.h"

/// Reads an Outlook .msg file ([MS-OXMSG]). The properties mirror its storages; named properties stay unresolved.
class TMSGFile : public TMailMessage {
protected:
    void Read(const QByteArray& content, const QString& fileName) override;
};
