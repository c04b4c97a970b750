#include "image/io/pages/TiffPages.h"

#include "image/io/StreamHeader.h"

namespace {

bool InsertLoaded(TIETIFFHandler& handler, TDavadOvIO& loaded, int pageIndex) {
    if (loaded.Params.FileType == ioJPEG)
        loaded.Params.TIFF_Compression = ioTIFF_JPEG;
    return InsertPageAsImage(handler, loaded, pageIndex);
}

} // namespace

bool InsertPageAsImage(TIETIFFHandler& handler, TDavadOvIO& image, int pageIndex) {
    TByteWriter page;
    if (!image.SaveToStream(page, ioTIFF))
        return false;
    TByteReader written(AsBytes(page.Data()));
    return handler.InsertTIFFStream(TakeImageBytes(written), pageIndex);
}

bool InsertPageAsStream(TIETIFFHandler& handler, TBytes data, int pageIndex) {
    TDavadOvIO io;
    return io.LoadFromBuffer(data) && InsertLoaded(handler, io, pageIndex);
}

bool InsertPageAsFile(TIETIFFHandler& handler, const QString& fileName, int pageIndex) {
    TDavadOvIO io;
    return io.LoadFromFileAuto(fileName) && InsertLoaded(handler, io, pageIndex);
}
