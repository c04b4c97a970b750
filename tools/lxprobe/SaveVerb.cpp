#include "base/Errors.h"
#include "shell/ViewerChoice.h"
#include "tools/lxprobe/Verbs.h"

// Each of these loads a file as its frame does, and writes it as the frame's Save As does.

// Text documents
void SaveText(const QString& filePath, const QString& outPath);

// PDF
void SavePdf(const QString& filePath, const QString& outPath);

// Images
void SaveImage(const QString& filePath, const QString& outPath);

// Spreadsheets
void SaveSheet(const QString& filePath, const QString& outPath);

// Source code
void SaveSource(const QString& filePath, const QString& outPath);

// E-mail
void SaveMail(const QString& filePath, const QString& outPath);

namespace {

struct TSaver {
    TViewerKind Kind;
    void (*Save)(const QString& filePath, const QString& outPath);
};

const std::vector<TSaver> Savers = {
    // Text documents
    {TViewerKind::Text, SaveText},

    // PDF
    {TViewerKind::Pdf, SavePdf},
    {TViewerKind::IWork, SavePdf},

    // Images
    {TViewerKind::Image, SaveImage},

    // Spreadsheets
    {TViewerKind::Spreadsheet, SaveSheet},

    // Source code
    {TViewerKind::SourceCode, SaveSource},

    // E-mail
    {TViewerKind::Email, SaveMail},
};

} // namespace

void RunSave(const QStringList& arguments) {
    const auto saver = std::ranges::find(Savers, ChooseViewerKind(arguments[0]), &TSaver::Kind);
    if (saver == Savers.end())
        throw EError("This type of file cannot be saved.");
    saver->Save(arguments[0], arguments[1]);
}
