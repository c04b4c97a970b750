#include "frames/pdf/PdfFiles.h"

void SavePdf(const QString& filePath, const QString& outPath) {
    const auto document = LoadPdf(filePath, [](bool) { return std::nullopt; });
    SavePdfText(*document, outPath, [](int) { return true; });
}
