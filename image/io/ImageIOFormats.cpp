// The members of TDavadOvIO that serve particular formats: metafiles, camera previews, and files of several pages.

#include "base/AtomicFile.h"
#include "base/MappedFile.h"
#include "image/codecs/Reading.h"
#include "image/codecs/gif/Gif.h"
#include "image/codecs/outside/Ciff.h"
#include "image/codecs/outside/Drawings.h"
#include "image/codecs/plain/Pcx.h"
#include "image/codecs/tiff/Tiff.h"
#include "image/core/render/Render.h"
#include "image/io/FormatDetection.h"
#include "image/io/ImageIO.h"

namespace {

constexpr int LoopForEver = 0;

TIOParamsVals FreshParams(TIOParamsVals params, const QString& fileName, TIOFileType type) {
    params.ResetInfo();
    params.FileName = fileName;
    params.FileType = type;
    params.DpiX = GetGlobalImageSettings().DefaultDPIX;
    params.DpiY = GetGlobalImageSettings().DefaultDPIY;
    return params;
}

int InsertGifFrame(TByteWriter& file, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
    const QSize screen(std::max(params.GIF_WinWidth, params.GIF_XPos + bitmap.Width()),
                       std::max(params.GIF_WinHeight, params.GIF_YPos + bitmap.Height()));
    const int count = GIFAppendFrameStream(file, bitmap, params, progress);
    GIFUpdateFileHeader(file, LoopForEver, screen);
    return count;
}

/// Saves the file only once `change` has succeeded, and returns its count of pages, or -1.
int ChangePages(TImageWork& work, const QString& fileName,
                const std::function<int(TByteWriter&, TProgressRec&)>& change) {
    int count = 0;
    const bool succeeded = work.Perform([&](TProgressRec& progress) {
        TByteWriter file;
        file.Bytes(TMappedFile(fileName).Bytes());
        count = change(file, progress);
        SaveFile(fileName, file.Data());
    });
    return succeeded ? count : -1;
}

} // namespace

void TDavadOvIO::DeliverNew(TIEBitmap bitmap, const QString& fileName, TIOFileType type, QSize dpi) {
    TIOParamsVals params = FreshParams(Params, fileName, type);
    const int channels = bitmap.ChannelCount();
    DescribeImage(params, bitmap.Width(), bitmap.Height(), bitmap.BitCount() / std::max(channels, 1), channels);
    if (!dpi.isEmpty())
        params.SetDpi(dpi.width(), dpi.height());
    if (AutoAdjustDPI)
        AdjustBitmapDPI(bitmap, params, FilteredAdjustDPI);
    Deliver(std::move(bitmap), std::move(params));
}

void TDavadOvIO::Import(TBytes metafile, const QString& fileName, QSize size, bool withAlpha, TProgressRec& progress) {
    TIOParamsVals params = FreshParams(Params, fileName, EMFProbe(metafile) ? ioEMF : ioWMF);
    TIEBitmap drawn;
    DrawMetafile(metafile, size, Background, withAlpha, drawn, params, progress);
    Deliver(std::move(drawn), std::move(params));
}

bool TDavadOvIO::ImportMetafile(const QString& fileName, QSize size, bool withAlpha) {
    return Perform(
        [&](TProgressRec& progress) { Import(TMappedFile(fileName).Bytes(), fileName, size, withAlpha, progress); });
}

bool TDavadOvIO::ImportMetafile(TBytes data, QSize size, bool withAlpha) {
    return Perform([&](TProgressRec& progress) { Import(data, {}, size, withAlpha, progress); });
}

bool TDavadOvIO::MergeMetafile(const QString& fileName, QPoint position, QSize size) {
    return Perform([&](TProgressRec& progress) {
        TIOParamsVals params;
        TIEBitmap drawn;
        DrawMetafile(TMappedFile(fileName).Bytes(), size, WhiteRGB, true, drawn, params, progress);
        MergeWithAlpha(IEBitmap(), drawn, {.Target = QRect(position, QSize(drawn.Width(), drawn.Height()))});
        if (OnImageChange)
            OnImageChange();
    });
}

bool TDavadOvIO::LoadJpegFromFileCRW(const QString& fileName) {
    return Perform([&](TProgressRec&) {
        TIEBitmap preview = CRWLoadEmbeddedJPEG(TMappedFile(fileName).Bytes());
        if (preview.IsEmpty())
            throw EFormatError("The file holds no preview.");
        DeliverNew(std::move(preview), fileName, ioRAW);
    });
}

int TDavadOvIO::AddPage(TByteWriter& file, TIOFileType type, bool replacesPage, TProgressRec& progress) {
    if (DetectImageFormat(AsBytes(file.Data())) != type)
        throw EFormatError("The pages of this file cannot be changed.");
    TIOParamsVals params = ParamsToSave(type);
    if (type == ioTIFF) {
        // The old page goes last, since a file cannot be without pages in between.
        const bool hasOldPage = params.ImageIndex >= 0 && params.ImageIndex < TIFFImageCount(AsBytes(file.Data()));
        const int oldPage[] = {params.ImageIndex + 1};
        TIFFSaveStream(file, IEBitmap(), params, progress);
        if (replacesPage && hasOldPage)
            file = std::move(TByteWriter().Bytes(TIFFDeletePages(AsBytes(file.Data()), oldPage)));
        return TIFFImageCount(AsBytes(file.Data()));
    }
    if (type == ioGIF) {
        if (replacesPage && params.ImageIndex >= 0 && params.ImageIndex < GIFImageCount(AsBytes(file.Data())))
            GIFDeleteFrame(file, params.ImageIndex);
        return InsertGifFrame(file, IEBitmap(), params, progress);
    }
    DCXSaveStream(file, IEBitmap(), params, progress);
    return DCXImageCount(AsBytes(file.Data()));
}

int TDavadOvIO::EditFile(const QString& fileName, TIOFileType type, bool replacesPage) {
    return ChangePages(*this, fileName, [&](TByteWriter& file, TProgressRec& progress) {
        return AddPage(file, type, replacesPage, progress);
    });
}

int TDavadOvIO::DeleteFrameGIF(const QString& fileName, int index) {
    return ChangePages(*this, fileName, [&](TByteWriter& file, TProgressRec&) {
        const int count = GIFDeleteFrame(file, index);
        if (count == 0)
            throw EError("The only frame of a file cannot be deleted.");
        return count;
    });
}

int TDavadOvIO::EditTiffStream(TByteWriter& file, bool replacesPage) {
    int count = -1;
    Perform([&](TProgressRec& progress) {
        TByteWriter edited = file;
        count = AddPage(edited, ioTIFF, replacesPage, progress);
        file = std::move(edited);
    });
    return count;
}
