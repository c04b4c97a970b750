#include "controls/text/DocumentPictures.h"

#include "base/Log.h"
#include "image/codecs/outside/Drawings.h"
#include "image/codecs/tiff/Tiff.h"
#include "image/core/render/QtImages.h"
#include "richtext/chart/Chart.h"
#include "richtext/model/Picture.h"
#include "services/LocalizedTexts.h"

#include <mutex>

namespace {

QImage Decode(const TStoryPicture& picture, QSize drawingSize) {
    const TBytes data = AsBytes(picture.Data());
    TIEBitmap bitmap;
    TIOParamsVals params;
    TProgressRec progress;
    try {
        if (picture.IsMetafile())
            DrawMetafile(data, drawingSize, WhiteRGB, true, bitmap, params, progress);
        else if (TIFFProbe(data))
            TIFFLoadStream(data, bitmap, params, progress, false);
        else
            return {};
        return CopyToTBitmap(bitmap);
    } catch (const std::exception& error) {
        qCDebug(Log) << "A picture of the document cannot be shown:" << error.what();
        return {};
    }
}

} // namespace

void UseImageReadersForDocuments() {
    TStoryPicture::FurtherDecoder = Decode;
    // Once, as charts may be read and drawn on other threads meanwhile; a change of language starts the program anew.
    static std::once_flag textsSet;
    std::call_once(textsSet, [] {
        constexpr int ChartTitleText = 945, AxisTitleText = 946, SeriesNameText = 947;
        ChartDefaultTexts = {GetLocalizedString(ChartTitleText), GetLocalizedString(AxisTitleText),
                             GetLocalizedString(SeriesNameText)};
    });
}
