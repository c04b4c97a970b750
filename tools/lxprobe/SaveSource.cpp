#include "frames/source/SourceFile.h"
#include "tools/lxprobe/Verbs.h"

#include <QWidget>

void SaveSource(const QString& filePath, const QString& outPath) {
    NeedApplication();
    QWidget owner;
    TSourceFile(filePath, CreateSourceEditor(&owner)).SaveAs(outPath);
}
