#pragma once

#include "base/Bytes.h"

#include <functional>
#include <memory>
#include <vector>

// JPEG 2000 coding by OpenJPEG. Failures throw EFormatError.

enum class TJpeg2000Container { JP2, CodeStream };
enum class TJpeg2000ColorModel { Gray, RGB, YCbCr, CMYK };

struct TJpeg2000Component {
    int Width = 0;
    int Height = 0;
    int StepX = 1; ///< The pixels of the image that one sample covers.
    int StepY = 1;
    int Precision = 8;
    bool IsSigned = false;
    bool IsAlpha = false;
    /// Where the samples hold a part of the component: the place of their first in it, and the part's size.
    int PartX = 0;
    int PartY = 0;
    int PartWidth = 0;
    int PartHeight = 0;
    std::span<int32_t> Samples; ///< Of the part, row after row.
};

/// An image in the library's memory.
struct TJpeg2000Image {
    int Width = 0;
    int Height = 0;
    TJpeg2000ColorModel ColorModel = TJpeg2000ColorModel::Gray;
    std::vector<TJpeg2000Component> Components;
    std::shared_ptr<void> Storage;
    bool IsIncomplete = false; ///< The data ended early or was damaged, and the samples hold what it had.
};

/// Told how many parts of the picture are done, out of how many, from any thread, one call at a time.
using TJpeg2000Progress = std::function<void(int done, int total)>;

/// Given each part of the picture as it is decoded, from the decoder's threads, several at once. Each component
/// holds the samples of its part. A part that it throws for is decoded again, with the rest, as the whole picture.
using TJpeg2000Sink = std::function<void(const TJpeg2000Image& part)>;

/// With `headerOnly` the components have no samples. A stream that ends early or is damaged gives what it holds.
TJpeg2000Image DecodeJpeg2000(TBytes data, TJpeg2000Container container, bool headerOnly);

/// Decodes into `sink`: a large picture in parts on threads of its own, telling `progress` how many are done, so that
/// the picture is never held whole in the library's samples; any other picture, or one whose parts fail, whole, as
/// one part. Returns the header, marked incomplete where the data ended early or was damaged.
TJpeg2000Image DecodeJpeg2000(TBytes data, TJpeg2000Container container, const TJpeg2000Sink& sink,
                              const TJpeg2000Progress& progress);

/// An image for the caller to fill: one component is grey, three are RGB, and a further one is alpha.
TJpeg2000Image CreateJpeg2000Image(int width, int height, int components, int precision);

/// `rate` is the size to aim at, as a part of the uncompressed size; 1 or more is lossless.
QByteArray EncodeJpeg2000(TJpeg2000Image image, TJpeg2000Container container, double rate, bool byResolution);
