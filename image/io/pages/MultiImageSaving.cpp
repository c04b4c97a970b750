// The members of TDavadOvMIO that write its pages as one file.

#include "base/AtomicFile.h"
#include "base/Paths.h"
#include "image/codecs/bmp/Icon.h"
#include "image/codecs/dicom/Dicom.h"
#include "image/codecs/gif/Gif.h"
#include "image/codecs/outside/Webp.h"
#include "image/codecs/plain/Pcx.h"
#include "image/codecs/print/Pdf.h"
#include "image/codecs/print/PostScript.h"
#include "image/codecs/tiff/Tiff.h"
#include "image/io/FileFormats.h"
#include "image/io/MultiImageIO.h"
#include "image/io/video/VideoFiles.h"

#include <deque>

namespace {

/// Decodes the pages to be saved one at a time.
class TPagesToSave {
public:
    using TWritePage = std::function<void(TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& silent)>;

    TPagesToSave(TDavadOvMIO& pages, bool selectedOnly, TProgressRec& progress)
        : FPages(pages), FIndices(pages.ChosenImages(selectedOnly)), FProgress(progress) {
        if (FIndices.isEmpty())
            throw EError("There is no image to save.");
    }

    int FirstIndex() const { return FIndices.first(); }
    TIOParamsVals FirstParams() const { return *FPages.GetParams(FirstIndex()); }

    /// `params` is a copy, whose ImageIndex is the page's place in the new file.
    void ForEach(const TWritePage& write) const {
        FProgress.Start(FIndices.size());
        for (int place = 0; place < FIndices.size(); ++place) {
            TProgressRec silent;
            TIEBitmap bitmap = FPages.DecodePage(FIndices[place], silent);
            bitmap.DefaultDitherMethod = FPages.DefaultDitherMethod;
            if (FPages.OnSavePage)
                FPages.OnSavePage(bitmap);
            TIOParamsVals params = *FPages.GetParams(FIndices[place]);
            params.ImageIndex = place;
            // A page that was numbered is numbered in the new file.
            if (params.TIFF_PageNumber >= 0 || params.TIFF_PageCount >= 0) {
                params.TIFF_PageNumber = place;
                params.TIFF_PageCount = int(FIndices.size());
            }
            params.Width = bitmap.Width();
            params.Height = bitmap.Height();
            if (params.GIF_DelayTime == 0 && params.FileType != ioGIF)
                params.GIF_DelayTime = FPages.ImageDelayTime(FIndices[place]) / 10;
            write(bitmap, params, silent);
            FProgress.Advance();
        }
    }

private:
    TDavadOvMIO& FPages;
    QList<int> FIndices;
    TProgressRec& FProgress;
};

/// For writers that add a page to what is there.
template <TIEWriteImageStream Write> void WriteAppending(TByteWriter& out, const TPagesToSave& pages) {
    pages.ForEach(std::bind_front(Write, std::ref(out)));
}

void WriteGif(TByteWriter& out, const TPagesToSave& pages) {
    constexpr int LoopForEver = 0;
    QSize screen(0, 0);
    pages.ForEach([&](TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& silent) {
        screen = screen.expandedTo({params.GIF_XPos + bitmap.Width(), params.GIF_YPos + bitmap.Height()});
        if (params.ImageIndex == 0)
            GIFSaveStream(out, bitmap, params, silent);
        else
            GIFAppendFrameStream(out, bitmap, params, silent);
    });
    GIFUpdateFileHeader(out, LoopForEver, screen);
}

template <class TDocument> void WriteDocument(TByteWriter& out, const TPagesToSave& pages) {
    TDocument document;
    pages.ForEach(std::bind_front(&TDocument::AddPage, &document));
    document.Write(out, pages.FirstParams());
}

void WriteIcon(TByteWriter& out, const TPagesToSave& pages) {
    std::deque<TIOParamsVals> kept;
    std::vector<TIconImage> images;
    pages.ForEach([&](TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec&) {
        images.push_back({std::move(bitmap), 0, &kept.emplace_back(std::move(params))});
    });
    TProgressRec silent;
    ICOSaveStreamMulti(out, images, silent);
}

void WriteDicom(TByteWriter& out, const TPagesToSave& pages) {
    const auto layout = [](const TIEBitmap& frame) {
        return std::tuple(frame.PixelFormat(), frame.Width(), frame.Height());
    };
    std::deque<TIEBitmap> kept;
    std::vector<const TIEBitmap*> frames;
    pages.ForEach([&](TIEBitmap& bitmap, TIOParamsVals&, TProgressRec&) {
        if (!bitmap.CheckFormat({ie1g, ie8g, ie16g, ie24RGB}, false))
            throw EError("DICOM saving: unsupported pixel format");
        if (!kept.empty() && layout(bitmap) != layout(kept.front()))
            throw EError("DICOM saving: different images");
        frames.push_back(&kept.emplace_back(std::move(bitmap)));
    });
    TIOParamsVals params = pages.FirstParams();
    TProgressRec silent;
    DICOMSaveFrames(out, frames, params, silent);
}

/// Each frame is written as a still picture by the format's own writer, and the pictures become one animation.
void WriteWebp(TByteWriter& out, const TPagesToSave& pages, const TIEFileFormatInfo& format) {
    std::vector<TWebpStill> frames;
    QSize canvas(0, 0);
    pages.ForEach([&](TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& silent) {
        TByteWriter still;
        format.WriteFunction(still, bitmap, params, silent);
        const QSize size(bitmap.Width(), bitmap.Height());
        frames.push_back({still.Take(), {0, 0}, size, params.GIF_DelayTime * 10});
        canvas = canvas.expandedTo(size);
    });
    out.Bytes(WEBPAnimation(frames, canvas));
}

bool IsWebp(const TIEFileFormatInfo* format) {
    return format && format->SuitableExtension.compare(u"webp", Qt::CaseInsensitive) == 0 && format->WriteFunction;
}

struct TMultiWriter {
    TIOFileType Type;
    void (*Write)(TByteWriter& out, const TPagesToSave& pages);
};

constexpr TMultiWriter Writers[] = {
    {ioTIFF, WriteAppending<TIFFSaveStream>},
    {ioDCX, WriteAppending<DCXSaveStream>},
    {ioGIF, WriteGif},
    {ioICO, WriteIcon},
    {ioDICOM, WriteDicom},
    {ioPS, WriteDocument<TPostScriptDocument>},
    {ioPDF, WriteDocument<TPdfImageDocument>},
};

QByteArray Encode(TIOFileType type, const TPagesToSave& pages) {
    if (const TIEFileFormatInfo* format = FindFileFormatInfo(type); IsWebp(format)) {
        TByteWriter out;
        WriteWebp(out, pages, *format);
        return out.Take();
    }
    const TMultiWriter* writer = std::ranges::find(Writers, type, &TMultiWriter::Type);
    if (writer == std::end(Writers))
        throw EError("Several images cannot be saved in this format.");
    TByteWriter out;
    writer->Write(out, pages);
    return out.Take();
}

} // namespace

bool TDavadOvMIO::SaveToFile(const QString& fileName, bool selectedOnly) {
    return SaveToFileFormat(fileName, FileTypeOfExtension(ExtractFileExt(fileName)), selectedOnly);
}

bool TDavadOvMIO::SaveToFileFormat(const QString& fileName, TIOFileType type, bool selectedOnly) {
    if (type == ioAVI)
        return SaveToFileAVI(fileName, {}, selectedOnly);
    return Perform([&](TProgressRec& progress) { SaveFile(fileName, Encode(type, {*this, selectedOnly, progress})); });
}

bool TDavadOvMIO::SaveToStream(TByteWriter& stream, TIOFileType type, bool selectedOnly) {
    return Perform([&](TProgressRec& progress) { stream.Bytes(Encode(type, {*this, selectedOnly, progress})); });
}

bool TDavadOvMIO::SaveToFileAVI(const QString& fileName, const QByteArray& codec, bool selectedOnly) {
    return Perform([&](TProgressRec& progress) {
        const TPagesToSave pages(*this, selectedOnly, progress);
        const double rate = 1000.0 / std::max(ImageDelayTime(pages.FirstIndex()), 1);
        std::optional<TAviFile> file;
        pages.ForEach([&](TIEBitmap& bitmap, TIOParamsVals&, TProgressRec&) {
            if (!file)
                file.emplace(fileName, bitmap, rate, codec);
            file->AddFrame(bitmap);
        });
        file->Commit();
    });
}
