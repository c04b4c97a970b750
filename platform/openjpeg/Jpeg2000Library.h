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
    std::span<int32_t> Samples;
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

/// With `headerOnly` the components have no samples. A stream that ends early or is damaged gives what it holds.
/// With `progress` a large picture is decoded in parts on threads of its own, and tells how far it is.
TJpeg2000Image DecodeJpeg2000(TBytes data, TJpeg2000Container container, bool headerOnly,
                              const TJpeg2000Progress& progress = {});

/// An image for the caller to fill: one component is grey, three are RGB, and a further one is alpha.
TJpeg2000Image CreateJpeg2000Image(int width, int height, int components, int precision);

/// `rate` is the size to aim at, as a part of the uncompressed size; 1 or more is lossless.
QByteArray EncodeJpeg2000(TJpeg2000Image image, TJpeg2000Container container, double rate, bool byResolution);
