#pragma once

#include "readers/documents/BaseDocument.h"
#include "readers/documents/SummaryInformation.h"

/// What the readers of both Word formats give beside the main text.
class TMSCustomWordDocument : public TMSWBaseDocument {
public:
    TWordSummaryInformation SummaryInformation;
    TWideStrings MacroText;
    TWideStrings FootNoteText;
    TWideStrings HeaderText;
    TWideStrings FooterText;
    TWideStrings AnnotationText;
    TWideStrings EndNoteText;
    TWideStrings TextBoxText;
    QString VBAProject; ///< The text of the macro project's PROJECT stream.

protected:
    void ClearDocument() override;

    [[noreturn]] static void ThrowNotWord(const QString& fileName);
};
