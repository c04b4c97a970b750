#include "readers/mail/MailMessage.h"

#include "base/AtomicFile.h"
#include "base/ByteWriter.h"
#include "base/FileNames.h"
#include "base/InputFile.h"
#include "base/Paths.h"
#include "readers/mail/EmlFile.h"
#include "readers/mail/MsgFile.h"
#include "readers/mail/TnefFile.h"
#include "readers/mail/writers/MessageWriters.h"

#include <QFileInfo>

std::unique_ptr<TMailMessage> TMailMessage::Open(const QString& fileName) {
    const QString extension = LowerFileExt(fileName);
    std::unique_ptr<TMailMessage> message;
    if (extension == u".dat")
        message = std::make_unique<TTNEFFile>();
    else if (extension == u".eml")
        message = std::make_unique<TEMLFile>();
    else
        message = std::make_unique<TMSGFile>();
    message->LoadFromFile(fileName);
    return message;
}

void TMailMessage::LoadFromFile(const QString& fileName) {
    if (!FileExists(fileName))
        throw EFileError(QStringLiteral("File %1 is not found.").arg(fileName));
    LoadFromStream(ReadFile(fileName), fileName);
}

void TMailMessage::LoadFromStream(const QByteArray& content, const QString& fileName) {
    ClearMessage();
    try {
        Read(content, fileName);
    } catch (...) {
        ClearMessage();
        throw;
    }
    Properties.AssignCodePages();
}

void TMailMessage::SaveToEMLStream(TByteWriter& stream) const {
    stream.Bytes(WriteEml(Properties));
}

void TMailMessage::SaveToEMLFile(const QString& fileName) const {
    SaveFile(fileName, WriteEml(Properties));
}

void TMailMessage::SaveToMsgFile(const QString& fileName, bool saveAllProperties) const {
    SaveFile(fileName, WriteMsg(Properties, saveAllProperties));
}

void TMailMessage::SaveToTextFile(const QString& fileName, bool saveAllProperties) const {
    SaveFile(fileName, WriteTextDump(Properties, saveAllProperties));
}

void TMailMessage::SaveToHTMLFile(const QString& fileName, bool saveAllProperties) const {
    SaveFile(fileName, WriteHtmlDump(Properties, saveAllProperties));
}

void TMailMessage::SaveToXMLFile(const QString& fileName, bool saveAllProperties) const {
    SaveFile(fileName, WriteXmlDump(Properties, saveAllProperties));
}
