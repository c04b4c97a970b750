#pragma once

#include "tests/support/Fixtures.h"

#include <QDir>

/// Small files for every frame, all named "sample" with an extension, in a folder of their own.
class TSamples {
public:
    TSamples();

    QString Path(const QString& extension) const { return FFolder.Path("sample." + extension); }
    QFileInfoList Files() const { return QDir(FFolder.Path()).entryInfoList(QDir::Files); }

private:
    void Write(const QString& extension, const QByteArray& content) const;
    void MakePicture() const;
    void MakePdf() const;

    TScratchFolder FFolder;
};
