#pragma once

#include "image/codecs/print/Pdf.h"
#include "image/codecs/print/PostScript.h"
#include "image/io/ImageIO.h"

/// PostScript and PDF files that get a page for each image that an I/O object holds in turn. A file of that name
/// stays as it is until the document is closed. The object's Aborting and LastError tell of failures.
class TDocumentFiles {
public:
    /// `io` must outlive this object.
    explicit TDocumentFiles(TDavadOvIO& io) : FIO(io) {}

    /// Closes what is open.
    ~TDocumentFiles();

    void CreatePSFile(const QString& fileName) { FPostScript = {fileName}; }
    bool SaveToPS();
    bool ClosePSFile();

    void CreatePDFFile(const QString& fileName) { FPdf = {fileName}; }
    bool SaveToPDF();
    bool ClosePDFFile();

private:
    template <class TDocument> struct TOpenFile {
        QString FileName; ///< Empty while none is open.
        TDocument Document;
        bool HasPages = false;
    };

    template <class TDocument> bool AddPage(TOpenFile<TDocument>& file, TIOFileType type);
    template <class TDocument> bool Close(TOpenFile<TDocument> file);

    TDavadOvIO& FIO;
    TOpenFile<TPostScriptDocument> FPostScript;
    TOpenFile<TPdfImageDocument> FPdf;
};
