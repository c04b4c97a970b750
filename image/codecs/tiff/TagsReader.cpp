#include "image/codecs/tiff/TagsReader.h"

#include "base/InputFile.h"

TIETIFTagsReader::TIETIFTagsReader(TIETIFFIFDReader directory, QByteArray file, int imageCount)
    : TIETIFFIFDReader(std::move(directory)), FBytes(std::move(file)), FImageCount(imageCount) {}

TIETIFTagsReader TIETIFTagsReader::CreateFromFile(const QString& path, int imageIndex) {
    return CreateFromStream(ReadFile(path), imageIndex);
}

TIETIFTagsReader TIETIFTagsReader::CreateFromStream(QByteArray file, int imageIndex) {
    const TTiffFile pages(AsBytes(file));
    return {pages.Page(imageIndex), file, pages.PageCount()};
}

TIETIFTagsReader TIETIFTagsReader::CreateFromIFD(const TIETIFTagsReader& parent, uint16_t tag) {
    const TIETIFFIFDReader directory = parent.SubDirectory(tag);
    return {directory, parent.FBytes, directory.Entries().empty() ? 0 : 1};
}
