#include "image/io/FormatOperations.h"

#include "image/io/FileFormats.h"

bool TFormatOperations::LoadFromFileRAW(const QString& name) {
    return LoadFromFileFormat(name, FileTypeOfExtension("RAW"));
}

bool TFormatOperations::LoadFromStreamRAW(TByteReader& in) {
    return LoadFromStreamFormat(in, FileTypeOfExtension("RAW"));
}
