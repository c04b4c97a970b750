// The members of TDavadOvIO that change a file's metadata without coding its pixels again.

#include "base/AtomicFile.h"
#include "base/MappedFile.h"
#include "image/codecs/jpeg/Jpeg.h"
#include "image/codecs/tiff/Tiff.h"
#include "image/io/ImageIO.h"

bool TDavadOvIO::InjectJpegIPTC(const QString& fileName) {
    return Perform(
        [&](TProgressRec&) { SaveFile(fileName, JPEGInjectIPTC(TMappedFile(fileName).Bytes(), Params.IPTC_Info)); });
}

bool TDavadOvIO::InjectJpegIPTCStream(TBytes input, TByteWriter& output) {
    return Perform([&](TProgressRec&) { output.Bytes(JPEGInjectIPTC(input, Params.IPTC_Info)); });
}

bool TDavadOvIO::InjectJpegEXIF(const QString& fileName) {
    return Perform([&](TProgressRec&) { SaveFile(fileName, JPEGInjectEXIF(TMappedFile(fileName).Bytes(), Params)); });
}

bool TDavadOvIO::InjectJpegEXIFStream(TBytes input, TByteWriter& output) {
    return Perform([&](TProgressRec&) { output.Bytes(JPEGInjectEXIF(input, Params)); });
}

bool TDavadOvIO::InjectTIFFEXIF(const QString& inputFileName, const QString& outputFileName, int pageIndex) {
    return Perform([&](TProgressRec&) {
        SaveFile(outputFileName, TIFFInjectEXIF(TMappedFile(inputFileName).Bytes(), Params, pageIndex));
    });
}

bool TDavadOvIO::InjectTIFFEXIF(TBytes input, TByteWriter& output, int pageIndex) {
    return Perform([&](TProgressRec&) { output.Bytes(TIFFInjectEXIF(input, Params, pageIndex)); });
}
