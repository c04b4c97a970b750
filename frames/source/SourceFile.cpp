#include "frames/source/SourceFile.h"

#include "base/AtomicFile.h"
#include "base/CodePages.h"
#include "base/Errors.h"
#include "base/Limits.h"
#include "base/MappedFile.h"
#include "base/Paths.h"
#include "frames/source/SourceExport.h"
#include "services/FileDialogs.h"

#include <QFileInfo>

namespace {

/// The editor measures every character of a line before it shows any of it, at about half a second a megabyte.
constexpr size_t LongestEditedLine = size_t(1) << 20;

/// The lines of `text` as ended by `end`, in turn.
template <typename TVisit> void ForEachLine(std::string_view text, char end, const TVisit& visit) {
    for (size_t start = 0; start <= text.size();) {
        const size_t stop = std::min(text.find(end, start), text.size());
        visit(text.substr(start, stop - start));
        start = stop + 1;
    }
}

bool HasLineLongerThan(TBytes bytes, size_t limit) {
    bool found = false;
    ForEachLine(AsText(bytes), '\n', [&](std::string_view line) {
        // Lines that end in CR alone are rare enough to be looked for only where they would matter.
        if (line.size() > limit)
            ForEachLine(line, '\r', [&](std::string_view part) { found |= part.size() > limit; });
    });
    return found;
}

void Load(ISourceEditor& editor, TBytes text, const QString& extension) {
    if (HasLineLongerThan(text, LongestEditedLine))
        throw EFileError("A line of the file is too long for the editor. The text view can show it.");
    editor.Load(text, extension);
}

} // namespace

TSourceFile::TSourceFile(const QString& path, ISourceEditor& editor) : FPath(path), FEditor(editor) {
    const TMappedFile file(path);
    if (int64_t(file.Bytes().size()) > Limits::MaxInflatedSize)
        throw EFileError("The file is too large for the editor. The text view can show it.");
    const TTextEncoding encoding = DetectTextEncoding(file.Bytes());
    FCodePage = encoding.CodePage;
    FByteOrderMark = ToByteArray(file.Bytes().first(encoding.BomSize));
    const TBytes text = file.Bytes().subspan(encoding.BomSize);
    const QString extension = LowerFileExt(path).mid(1);
    if (FCodePage == CodePage::Utf8)
        Load(editor, text, extension);
    else
        Load(editor, AsBytes(DecodeText(text, FCodePage).toUtf8()), extension);
}

void TSourceFile::SaveAs(const QString& path) const {
    const QString extension = LowerFileExt(path);
    if (extension == LowerFileExt(FPath))
        SaveText(path);
    else if (extension == u".rtf")
        SaveFile(path, ExportToRtf(FEditor));
    else if (extension == u".html" || extension == u".htm")
        SaveFile(path, ExportToHTML(FEditor, QFileInfo(FPath).fileName()));
    else
        ThrowNoWriter(path);
}

void TSourceFile::SaveText(const QString& path) const {
    TBytes text = FEditor.Text();
    QByteArray encoded;
    if (FCodePage != CodePage::Utf8) {
        // Rather than lose a character that the file's code page lacks, the file becomes UTF-8.
        bool lossless = true;
        encoded = EncodeText(DecodeText(text, CodePage::Utf8), FCodePage, &lossless);
        if (lossless || !FByteOrderMark.isEmpty())
            text = AsBytes(encoded);
    }
    TAtomicFile file(path);
    file.Write(FByteOrderMark);
    file.Write(text);
    file.Commit();
    FEditor.MarkSaved();
}
