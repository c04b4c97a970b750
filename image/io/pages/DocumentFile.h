#pragma once

#include "base/AtomicFile.h"
#include "image/codecs/print/Pdf.h"
#include "image/codecs/print/PostScript.h"
#include "image/io/ImageIO.h"

/// A PostScript or PDF file that gets a page for each image that an I/O object holds in turn. The object's Aborting
/// and LastError tell of failures.
template <class TDocument> class TDocumentFile {
public:
    /// `io` must outlive this object.
    TDocumentFile(TDavadOvIO& io, const QString& fileName) : FIO(io), FFileName(fileName) {}

    bool AddPage() {
        return FIO.Perform([&](TProgressRec& progress) {
            FDocument.AddPage(FIO.IEBitmap(), FIO.ParamsToSave(FileTypeOfDocument), progress);
            FHasPages = true;
        });
    }

    /// The file of that name stays as it is until this.
    bool Close() {
        return FIO.Perform([&](TProgressRec&) {
            if (!FHasPages)
                throw EError("There is no image to save.");
            TByteWriter out;
            FDocument.Write(out, FIO.Params);
            SaveFile(FFileName, out.Data());
        });
    }

private:
    static constexpr TIOFileType FileTypeOfDocument = std::is_same_v<TDocument, TPdfImageDocument> ? ioPDF : ioPS;

    TDavadOvIO& FIO;
    QString FFileName;
    TDocument FDocument;
    bool FHasPages = false;
};

using TPSFile = TDocumentFile<TPostScriptDocument>;
using TPDFFile = TDocumentFile<TPdfImageDocument>;
