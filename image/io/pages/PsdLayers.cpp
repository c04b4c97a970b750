#include "image/io/pages/PsdLayers.h"

#include "base/AtomicFile.h"
#include "base/MappedFile.h"
#include "base/Paths.h"

namespace {

QRect BoundsOf(const TPsdLayer& layer) {
    return {layer.PosX, layer.PosY, layer.Bitmap.Width(), layer.Bitmap.Height()};
}

TIEBitmap TransparentBitmap(QSize size) {
    TIEBitmap bitmap(size.width(), size.height(), ie24RGB);
    bitmap.AllocateAlphaChannel();
    return bitmap;
}

void Load(TDavadOvIO& io, TBytes data, const QString& fileName, TIELayers& layers, TProgressRec& progress) {
    TIOParamsVals params = io.Params;
    params.FileName = fileName;
    TIEBitmap merged = TPageFile(data, ioPSD).ReadPage(params, progress);
    if (params.PSD_LoadLayers) {
        TIOParamsVals forLayers = params;
        TIELayers read = PSDLoadLayers(data, forLayers, progress);
        params.IsIncomplete |= forLayers.IsIncomplete;
        if (read.empty())
            read.push_back({merged});
        if (!BoundsOf(read.front()).topLeft().isNull())
            read.insert(read.begin(), {TransparentBitmap({params.Width, params.Height})});
        if (params.PSD_ReplaceLayers)
            layers.clear();
        std::ranges::move(read, std::back_inserter(layers));
    }
    io.Deliver(std::move(merged), std::move(params));
}

TIEBitmap MergeLayers(const TIELayers& layers, QSize size) {
    TIEBitmap merged = PSDComposeLayers(layers, size);
    merged.SetPixelFormat(layers.front().Bitmap.PixelFormat());
    return merged;
}

QSize DocumentSize(const TIEBitmap& image, const TIELayers& layers) {
    QSize size(image.Width(), image.Height());
    if (image.IsEmpty())
        for (const TPsdLayer& layer : layers)
            size = size.expandedTo({BoundsOf(layer).right() + 1, BoundsOf(layer).bottom() + 1});
    return size;
}

QByteArray Encode(TDavadOvIO& io, const TIELayers& layers, TProgressRec& progress) {
    if (layers.empty() || std::ranges::any_of(layers, &TIEBitmap::IsEmpty, &TPsdLayer::Bitmap))
        throw EError("There is no image to save.");
    TIOParamsVals params = io.Params;
    TByteWriter out;
    PSDSaveLayers(out, MergeLayers(layers, DocumentSize(io.IEBitmap(), layers)), layers, params, progress);
    return out.Take();
}

} // namespace

bool LoadFromFilePSD(TDavadOvIO& io, const QString& fileName, TIELayers& layers) {
    return io.Perform(
        [&](TProgressRec& progress) { Load(io, TMappedFile(fileName).Bytes(), fileName, layers, progress); });
}

bool LoadFromStreamPSD(TDavadOvIO& io, TBytes data, TIELayers& layers) {
    return io.Perform([&](TProgressRec& progress) { Load(io, data, {}, layers, progress); });
}

bool SaveToFilePSD(TDavadOvIO& io, const QString& fileName, const TIELayers& layers) {
    return io.Perform([&](TProgressRec& progress) {
        io.Params.PSD_LargeDocumentFormat = LowerFileExt(fileName) == u".psb";
        SaveFile(fileName, Encode(io, layers, progress));
        io.Params.FileName = fileName;
        io.Params.FileType = ioPSD;
    });
}

bool SaveToStreamPSD(TDavadOvIO& io, TByteWriter& stream, const TIELayers& layers) {
    return io.Perform([&](TProgressRec& progress) { stream.Bytes(Encode(io, layers, progress)); });
}
