#include "readers/documents/word/CustomWordDocument.h"

#include "base/Errors.h"

void TMSCustomWordDocument::ClearDocument() {
    TMSWBaseDocument::ClearDocument();
    for (TWideStrings* list :
         {&MacroText, &FootNoteText, &HeaderText, &FooterText, &AnnotationText, &EndNoteText, &TextBoxText})
        list->Clear();
    SummaryInformation.Clear();
    VBAProject.clear();
}

void TMSCustomWordDocument::ThrowNotWord(const QString& fileName) {
    throw EFormatError(QStringLiteral("File %1 is not valid MS Word document").arg(fileName));
}
