#include "image/codecs/Reading.h"
#include "image/codecs/tiff/ExifTags.h"
#include "image/codecs/tiff/Tiff.h"
#include "image/codecs/tiff/TiffHandler.h"

QByteArray TIFFDeletePages(TBytes data, std::span<const int> pages) {
    TIETIFFHandler file(data);
    for (int index = file.GetPagesCount() - 1; index >= 0; --index)
        if (std::ranges::count(pages, index) > 0)
            file.DeletePage(index);
    file.RenumberPages();
    return file.WriteStream();
}

QByteArray TIFFInjectEXIF(TBytes data, const TIOParamsVals& params, int page) {
    const TIETIFFHandler file(data);
    if (page < 0 || page >= file.GetPagesCount())
        ThrowNoSuchPage();
    return file.WriteStream(TIETIFFHandler::AllPages, [&](int index, TIETIFFIFDWriter& directory) {
        if (index == page)
            TIFFWriteEXIF(directory, params);
    });
}
