#pragma once

#include "readers/mail/MessageProperties.h"

#include <memory>

/// One e-mail message. A descendant reads one file format into the properties, which answer all questions about it.
/// Loading and saving throw EError.
class TMailMessage {
public:
    static constexpr char About[] = "1.31";

    TMSGProperties Properties;

    TMailMessage() { Properties.IsMainProperties = true; }
    virtual ~TMailMessage() = default;

    /// Loads a file with the reader that its extension calls for.
    static std::unique_ptr<TMailMessage> Open(const QString& fileName);

    virtual void ClearMessage() { Properties.Clear(); }
    void LoadFromFile(const QString& fileName);
    void LoadFromStream(const QByteArray& content, const QString& fileName = {});

    void SaveToEMLStream(TByteWriter& stream) const;
    void SaveToEMLFile(const QString& fileName) const;
    void SaveToMsgFile(const QString& fileName, bool saveAllProperties) const;
    void SaveToTextFile(const QString& fileName, bool saveAllProperties) const;
    void SaveToHTMLFile(const QString& fileName, bool saveAllProperties) const;
    void SaveToXMLFile(const QString& fileName, bool saveAllProperties) const;

protected:
    /// Fills the empty properties. The name is for error messages.
    virtual void Read(const QByteArray& content, const QString& fileName) = 0;
};
