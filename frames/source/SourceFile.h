#pragma once

#include "controls/source/SourceEditor.h"

#include <QString>

/// A text file in an editor, and what is needed to write it back as it came.
class TSourceFile {
public:
    /// Loads the file into `editor`. Throws EError.
    TSourceFile(const QString& path, ISourceEditor& editor);

    const QString& Path() const { return FPath; }

    /// With the file's own extension this writes the text; with ".rtf" or ".html" it exports. Throws EError.
    void SaveAs(const QString& path) const;

private:
    void SaveText(const QString& path) const;

    QString FPath;
    ISourceEditor& FEditor;
    int FCodePage = 0;
    QByteArray FByteOrderMark;
};
