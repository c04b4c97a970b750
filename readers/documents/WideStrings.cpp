#include "readers/documents/WideStrings.h"

#include "base/AtomicFile.h"
#include "base/ByteWriter.h"
#include "base/CodePages.h"

int TWideStrings::Add(const QString& entry) {
    FEntries.append(entry);
    return Count() - 1;
}

void TWideStrings::Insert(int index, const QString& entry) {
    if (index < 0 || index > Count())
        throw EError("WideStrings index out of bounds");
    FEntries.insert(index, entry);
}

int TWideStrings::IndexOfIgnoreCase(const QString& entry) const {
    for (int i = 0; i < Count(); ++i)
        if (FEntries[i].compare(entry, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TWideStrings::Text() const {
    return FEntries.isEmpty() ? QString() : FEntries.join("\r\n") + "\r\n";
}

void TWideStrings::SaveToStream(TByteWriter& stream) const {
    stream.Bytes(SaveUnicode ? EncodeText(QChar(QChar::ByteOrderMark) + Text(), CodePage::Utf16LE)
                             : EncodeText(Text(), CodePage::Ansi));
}

void TWideStrings::SaveToFile(const QString& fileName) const {
    TByteWriter stream;
    SaveToStream(stream);
    SaveFile(fileName, stream.Take());
}
