#pragma once

#include "readers/documents/word/CustomWordDocument.h"
#include "readers/documents/word/WordBinary.h"

class TCompoundFile;

/// Reads the properties, the text and the macros of a binary Word document. The properties are read first, so they
/// are there even when the text throws.
class TMSWordDocument : public TMSCustomWordDocument {
public:
    bool IsPasswordProtected() const override { return FIB.Flags & TFIB::EncryptedFlag; }
    bool IsUseTableStream() const { return FIB.Flags & TFIB::SecondTableFlag; }
    bool IsFarEastDocument() const { return FIB.Flags & TFIB::FarEastFlag; }
    int DocVersion() const { return FIB.DocVersion; }

    /// May replace the language that chooses the code page of 8-bit text.
    std::function<void(uint16_t& language)> OnGetDefaultLanguage;

protected:
    void ClearDocument() override;
    void CheckFile(TBytes bytes, const QString& fileName) const override;
    void ReadDocument(TBytes bytes) override;

private:
    void ReadProperties(const TCompoundFile& file);
    void ReadMacros(const TCompoundFile& file);
    void ReadWordDocument(TBytes mainStream, const TCompoundFile* file);
    void AddStory(const QString& story, TWideStrings& list);
    QString ConvertSysChars(const QString& story) const;
    QString ConvertSysChar(QChar c, bool endsRow) const;
    QString FieldResult(const QString& code, const QString& result) const;

    TFIB FIB;
};
