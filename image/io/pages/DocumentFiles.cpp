#include "image/io/pages/DocumentFiles.h"

#include "base/AtomicFile.h"

template <class TDocument> bool TDocumentFiles::AddPage(TOpenFile<TDocument>& file, TIOFileType type) {
    return FIO.Perform([&](TProgressRec& progress) {
        if (file.FileName.isEmpty())
            throw EError("No file is open for writing.");
        file.Document.AddPage(FIO.IEBitmap(), FIO.ParamsToSave(type), progress);
        file.HasPages = true;
    });
}

template <class TDocument> bool TDocumentFiles::Close(TOpenFile<TDocument> file) {
    if (file.FileName.isEmpty())
        return true;
    return FIO.Perform([&](TProgressRec&) {
        if (!file.HasPages)
            throw EError("There is no image to save.");
        TByteWriter out;
        file.Document.Write(out, FIO.Params);
        SaveFile(file.FileName, out.Data());
    });
}

TDocumentFiles::~TDocumentFiles() {
    ClosePSFile();
    ClosePDFFile();
}

bool TDocumentFiles::SaveToPS() {
    return AddPage(FPostScript, ioPS);
}

bool TDocumentFiles::ClosePSFile() {
    return Close(std::exchange(FPostScript, {}));
}

bool TDocumentFiles::SaveToPDF() {
    return AddPage(FPdf, ioPDF);
}

bool TDocumentFiles::ClosePDFFile() {
    return Close(std::exchange(FPdf, {}));
}
