#include "frames/text/TextFiles.h"
#include "tools/lxprobe/Verbs.h"

void RunText(const QStringList& arguments) {
    NeedApplication();
    Print(LoadTextDocument(arguments[0])->PlainText().toUtf8() + '\n');
}

void SaveText(const QString& filePath, const QString& outPath) {
    NeedApplication();
    SaveTextDocument(*LoadTextDocument(filePath), outPath);
}
