#pragma once

#include "readers/mail/MessageProperties.h"

/// Names the software in what it writes.
constexpr QLatin1String GeneratorNotice("Written by Lumiscope");

/// A MIME message. Its texts are UTF-8.
QByteArray WriteEml(const TMSGProperties& message);

/// An Outlook .msg file: with every property, or with the usual ones, the recipients and the attachments.
QByteArray WriteMsg(const TMSGProperties& message, bool saveAllProperties);

// Listings for people to read, in UTF-8: the sender, recipient, subject and body, and on request every property.
QByteArray WriteTextDump(const TMSGProperties& message, bool saveAllProperties);
QByteArray WriteHtmlDump(const TMSGProperties& message, bool saveAllProperties);
QByteArray WriteXmlDump(const TMSGProperties& message, bool saveAllProperties);
