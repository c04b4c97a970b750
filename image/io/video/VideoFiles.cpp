#include "image/io/video/VideoFiles.h"

#include "base/InputFile.h"
#include "image/core/bitmap/Alpha.h"
#include "image/core/metadata/Numbers.h"
#include "image/io/video/VideoPages.h"

TAviFile::TAviFile(const QString& fileName, const TIEBitmap& first, double framesPerSecond, const QByteArray& codec)
    : FFile(fileName) {
    const TRational rate = FloatToRational(framesPerSecond);
    if (rate.Numerator <= 0)
        throw EError("A video needs a frame rate.");
    FEncoder =
        CreateAvi(FFile.Device(),
                  {{first.Width(), first.Height()}, rate.Numerator, rate.Denominator, codec, first.HasAlphaChannel()});
}

void TAviFile::AddFrame(const TIEBitmap& bitmap) {
    if (bitmap.IsEmpty())
        throw EError("There is no image to save.");
    const bool hasAlpha = bitmap.HasAlphaChannel();
    TIEBitmap frame = bitmap.Converted(hasAlpha ? ie32RGB : ie24RGB);
    if (hasAlpha)
        SynchronizeRGBA(frame, false);
    // The converter reads a little past the last pixel.
    frame.Resize(bitmap.Width(), bitmap.Height() + 1 + int(64 / frame.RowLen()));
    FEncoder->AddFrame({frame.ScanLine(0), int(frame.RowLen()), {bitmap.Width(), bitmap.Height()}, hasAlpha});
    ++FFrameCount;
}

void TAviFile::Commit() {
    if (FFrameCount == 0)
        throw EError("The video has no frames.");
    FEncoder->Finish();
    FFile.Commit();
}

int TVideoFiles::OpenMediaFile(const QString& fileName) {
    CloseMediaFile();
    FFileName = fileName;
    FIO.Params.ImageCount = 0;
    if (!ReadFrame(0, true))
        CloseMediaFile();
    return FIO.Params.ImageCount;
}

bool TVideoFiles::LoadFromMediaFile(int frameIndex) {
    return ReadFrame(frameIndex, false);
}

bool TVideoFiles::ReadFrame(int index, bool preview) {
    return FIO.Perform([&](TProgressRec& progress) {
        if (preview) {
            const auto file = std::make_shared<TInputFile>(FFileName);
            FFrames = VideoOpenPages(TVideoSource{file->Size(), std::bind_front(&TInputFile::Read, file)});
        }
        if (!FFrames)
            throw EError("No video file is open.");
        TIOParamsVals params = FIO.Params;
        params.ResetInfo();
        params.FileName = FFileName;
        params.FileType = VideoTypeOfName(FFileName);
        params.ImageIndex = index;
        TIEBitmap frame;
        FFrames->ReadPage(frame, params, progress, preview);
        if (preview)
            FIO.Params = std::move(params);
        else
            FIO.Deliver(std::move(frame), std::move(params));
    });
}

TIECreateAVIFileResult TVideoFiles::CreateAVIFile(const QString& fileName, double rate, QByteArray codec) {
    FCreated.reset();
    FLostCreated = false;
    TIECreateAVIFileResult result = ieaviUNSUPPORTED;
    bool isFileAtFault = false;
    const auto create = [&] {
        if (codec.isEmpty() && OnChooseCodec && (codec = OnChooseCodec()).isEmpty())
            throw ENoCompressor();
        const TIEBitmap& image = FIO.IEBitmap();
        FCreated = std::make_unique<TAviFile>(
            fileName, image.IsEmpty() ? TIEBitmap(FIO.Params.Width, FIO.Params.Height, ie1g) : image, rate, codec);
    };
    FIO.Perform([&](TProgressRec&) {
        try {
            create();
            result = ieaviOK;
        } catch (const std::exception& error) {
            isFileAtFault = dynamic_cast<const EFileError*>(&error);
            result = dynamic_cast<const ENoCompressor*>(&error)    ? ieaviNOCOMPRESSOR
                     : dynamic_cast<const std::bad_alloc*>(&error) ? ieaviMEMORY
                                                                   : ieaviUNSUPPORTED;
            throw;
        }
    });
    if (isFileAtFault)
        throw EFileError("unable to create AVI file");
    return result;
}

bool TVideoFiles::SaveToAVI() {
    return FIO.Perform([&](TProgressRec&) {
        // A failure takes the unfinished file with it.
        std::unique_ptr<TAviFile> file = std::move(FCreated);
        if (!file)
            throw EError("No AVI file is being written.");
        FLostCreated = true;
        file->AddFrame(FIO.IEBitmap());
        FLostCreated = false;
        FCreated = std::move(file);
    });
}

bool TVideoFiles::CloseAVIFile() {
    if (std::exchange(FLostCreated, false))
        return false;
    if (const std::unique_ptr<TAviFile> file = std::move(FCreated))
        return FIO.Perform([&](TProgressRec&) { file->Commit(); });
    CloseMediaFile();
    return true;
}
