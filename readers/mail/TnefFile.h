#pragma once

#include "readers/mail/MailMessage.h"

/// Reads a winmail.dat file ([MS-OXTNEF]). A damaged record costs only itself.
class TTNEFFile : public TMailMessage {
protected:
    void Read(const QByteArray& content, const QString& fileName) override;
};
