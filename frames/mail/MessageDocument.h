#pragma once

#include "readers/mail/MailMessage.h"
#include "richtext/document/RichDocument.h"

/// The message's body, with the attached pictures that it shows.
std::unique_ptr<TRichDocument> BodyDocument(const TMSGProperties& message);

/// The same after the sender, the recipients and the subject: what is printed, and saved as text.
std::unique_ptr<TRichDocument> HeadedDocument(const TMSGProperties& message);

/// Saves as .eml or as .txt, as the name says. Throws EError.
void SaveMessageAs(const TMailMessage& message, const QString& path);
