#pragma once

#include "base/AtomicFile.h"
#include "image/io/ImageIO.h"
#include "platform/video/VideoFrames.h"

/// An AVI file in the making. The file of that name stays as it is until Commit. Failures throw EError.
class TAviFile {
public:
    /// `first` gives the size, and whether there is an alpha channel. An empty `codec` is no compression.
    TAviFile(const QString& fileName, const TIEBitmap& first, double framesPerSecond, const QByteArray& codec);

    void AddFrame(const TIEBitmap& bitmap);
    void Commit();

private:
    TAtomicFile FFile;
    std::unique_ptr<TVideoEncoder> FEncoder;
    int FFrameCount = 0;
};

enum class TIECreateAVIFileResult { ieaviOK, ieaviNOCOMPRESSOR, ieaviMEMORY, ieaviUNSUPPORTED };
using enum TIECreateAVIFileResult;

/// Keeps a video file open for an I/O object, to load its frames or to append to it. The object's Aborting and
/// LastError tell of failures.
class TVideoFiles {
public:
    /// `io` must outlive this object.
    explicit TVideoFiles(TDavadOvIO& io) : FIO(io) {}

    /// Asked when CreateAVIFile gets no codec; an empty answer cancels. Without it the frames are not compressed.
    std::function<QByteArray()> OnChooseCodec;

    /// Returns the number of frames, or 0.
    int OpenMediaFile(const QString& fileName);
    bool LoadFromMediaFile(int frameIndex);
    bool IsOpenMediaFile() const { return FFrames != nullptr; }
    void CloseMediaFile() { FFrames.reset(); }

    int OpenAVIFile(const QString& fileName) { return OpenMediaFile(fileName); }
    bool LoadFromAVI(int frameIndex) { return LoadFromMediaFile(frameIndex); }
    bool IsOpenAVI() const { return IsOpenMediaFile(); }

    /// The frames get the size of the present image, or without one that of the parameters. Throws EFileError when
    /// the file cannot be created.
    TIECreateAVIFileResult CreateAVIFile(const QString& fileName, double rate, QByteArray codec = {});
    bool SaveToAVI();

    /// Puts a file that was created into place, unless one of its frames failed.
    bool CloseAVIFile();

private:
    bool ReadFrame(int index, bool preview);

    TDavadOvIO& FIO;
    QString FFileName;
    std::unique_ptr<TPageReader> FFrames;
    std::unique_ptr<TAviFile> FCreated;
    bool FLostCreated = false;
};
