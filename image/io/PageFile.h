#pragma once

#include "image/core/Codec.h"

/// What is done to every page once its codec has read it.
struct TLoadOptions {
    /// Stretches an image whose pixels are not square, such as a fax, until they are.
    bool AutoAdjustDPI = false;

    /// That stretching uses the global DefaultResampleFilter.
    bool FilteredAdjustDPI = false;
};

/// The bytes of an image file together with the codec of its format. Every load goes through here. Failures throw.
class TPageFile {
public:
    /// `data` must outlive the object.
    TPageFile(TBytes data, TIOFileType type, const TLoadOptions& options = {});

    /// Page `params.ImageIndex`, with `params` describing it afterwards. A raw bitmap is read into `shape`.
    TIEBitmap ReadPage(TIOParamsVals& params, TProgressRec& progress, TIEBitmap shape = {});

    /// Describes that page without decoding it.
    void ReadParams(TIOParamsVals& params);

private:
    void Read(TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);

    TBytes FData;
    TIOFileType FType;
    TLoadOptions FOptions;
    TIEReadImageStream FRead = nullptr;
    std::unique_ptr<TPageReader> FPages;
};

/// Stretches the shorter side so that both resolutions are equal.
void AdjustBitmapDPI(TIEBitmap& bitmap, TIOParamsVals& params, bool filtered);

/// The number of pages or frames in a file of a type; 0 when it cannot be read. Without a type it goes by its
/// extension, or else counts as a video.
int FileFrameCount(const QString& fileName, TIOFileType type = ioUnknown);
