#include "image/io/video/VideoPages.h"

#include "base/Paths.h"
#include "image/codecs/Reading.h"
#include "platform/video/VideoFrames.h"

namespace {

class TVideoPages : public TPageReader {
public:
    explicit TVideoPages(const TVideoSource& source) : FDecoder(OpenVideo(source)) {}

    int PageCount() override { return FDecoder->Facts().FrameCount; }

    void ReadPage(TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec&, bool preview) override {
        const TVideoFacts& facts = FDecoder->Facts();
        if (params.ImageIndex < 0 || params.ImageIndex >= facts.FrameCount)
            ThrowNoSuchPage();
        const bool isIndexed = facts.BitCount == 1 || facts.BitCount == 4 || facts.BitCount == 8;
        DescribeImage(params, facts.Size.width(), facts.Size.height(), isIndexed ? facts.BitCount : 8,
                      isIndexed ? 1 : 3);
        params.ImageCount = facts.FrameCount;
        params.AVI_FrameDelayTime = params.MEDIAFILE_FrameDelayTime = facts.FrameMilliseconds;
        if (preview)
            return;
        const TVideoPicture picture = FDecoder->Frame(params.ImageIndex);
        bitmap.Allocate(params.Width, params.Height, ie24RGB);
        for (int y = 0; y < bitmap.Height(); ++y)
            std::copy_n(picture.Rows + int64_t(y) * picture.RowLen, bitmap.PackedRowLen(), bitmap.ScanLine(y));
    }

private:
    std::unique_ptr<TVideoDecoder> FDecoder;
};

} // namespace

TIOFileType VideoTypeOfName(const QString& fileName) {
    static const QHash<QString, TIOFileType> types = {
        {".avi", ioAVI},       {".wmv", ioWMV},       {".mpe", ioMPEG},       {".mpg", ioMPEG},      {".mpeg", ioMPEG},
        {".m2v", ioMPEGVideo}, {".mov", ioMPEGVideo}, {".mp4", ioMPEG4Video}, {".m4v", ioMPEG4Video}};
    return types.value(LowerFileExt(fileName), ioUnknown);
}

std::unique_ptr<TPageReader> VideoOpenPages(const TVideoSource& source) {
    return std::make_unique<TVideoPages>(source);
}

std::unique_ptr<TPageReader> VideoOpenPages(TBytes data) {
    const auto read = [data](uint64_t offset, uint64_t count) {
        return ToByteArray(data.subspan(offset, std::min(count, data.size() - offset)));
    };
    return VideoOpenPages(TVideoSource{data.size(), read});
}

void VideoLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    VideoOpenPages(data)->ReadPage(bitmap, params, progress, preview);
}
