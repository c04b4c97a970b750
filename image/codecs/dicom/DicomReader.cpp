#include "base/Rounding.h"
#include "image/codecs/Reading.h"
#include "image/codecs/dicom/Dicom.h"
#include "image/codecs/dicom/DicomFrame.h"

using namespace Dicom;

namespace {

/// How stored values become what is shown.
struct TValueMapping {
    double Slope = 1;
    double Intercept = 0;
    double Center = NAN;
    double Width = NAN;

    bool HasWindow() const { return !std::isnan(Center) && !std::isnan(Width); }

    /// PS3.3 C.11.2.1.2.
    double operator()(int32_t stored, int largest) const {
        const double value = stored * Slope + Intercept;
        if (!HasWindow())
            return value;
        if (value <= Round(Center - 0.5 - (Width - 1) / 2))
            return 0;
        if (value >= Round(Center - 0.5 + (Width - 1) / 2))
            return largest;
        return ((value - (Center - 0.5)) / (Width - 1) + 0.5) * largest;
    }
};

int LargestLevel(const TDicomFrame& frame) {
    return frame.Bits > 8 ? UINT16_MAX : UINT8_MAX;
}

/// One colour's table with 16 bits an entry, and the value that its first entry is for.
std::pair<std::vector<uint16_t>, int> ReadPaletteTable(const TIEDicomTags& tags, int color) {
    const TIEDicomTag* data = tags.GetTag(ImageGroup, uint16_t(RedPaletteData.Element + color));
    const TIEDicomTag* descriptor = tags.GetTag(ImageGroup, uint16_t(RedPaletteDescriptor.Element + color));
    if (!data || data->Data.size() < 2)
        ThrowUnsupported("DICOM");
    TByteReader in(AsBytes(data->Data));
    const TByteReader fields(descriptor ? AsBytes(descriptor->Data) : TBytes());
    const bool isDescribed = fields.Size() >= 6;
    const bool hasByteEntries = isDescribed && fields.At(0).U16() == in.Size();
    std::vector<uint16_t> table;
    while (in.Remaining() >= 2u - hasByteEntries)
        table.push_back(hasByteEntries ? in.U8() : in.U16());
    if (std::ranges::max(table) <= UINT8_MAX)
        std::ranges::transform(table, table.begin(), [](uint16_t entry) { return uint16_t(entry * 257); });
    return {table, !isDescribed ? 0 : descriptor->DataType == dvSS ? fields.At(2).I16() : fields.At(2).U16()};
}

void ApplyPalette(TDicomFrame& frame, const TIEDicomTags& tags) {
    std::vector<int32_t> colors(3 * frame.Values.size());
    frame.Bits = frame.Bits > 8 ? 16 : 8;
    for (int color = 0; color < 3; ++color) {
        const auto [table, first] = ReadPaletteTable(tags, color);
        for (size_t i = 0; i < frame.Values.size(); ++i)
            colors[3 * i + color] =
                table[std::clamp<int64_t>(int64_t(frame.Values[i]) - first, 0, std::ssize(table) - 1)] >>
                (16 - frame.Bits);
    }
    frame.Values = std::move(colors);
    frame.Samples = 3;
}

/// Spreads the mapped values over all levels. A uniform frame keeps its value.
void Stretch(TDicomFrame& frame, const TValueMapping& mapping) {
    const int largest = LargestLevel(frame);
    const auto [lowest, highest] = std::ranges::minmax(frame.Values);
    const auto [low, high] = std::minmax({mapping(lowest, largest), mapping(highest, largest)});
    const double lift = std::max(-low, 0.0);
    const double first = std::nearbyint(low + lift);
    const double range = std::nearbyint(high + lift) - first;
    for (int32_t& value : frame.Values) {
        if (range > 0)
            value = Round((std::nearbyint(mapping(value, largest) + lift) - first) / range * largest);
        else if (frame.Bits < 8)
            value = value * largest / ((1 << frame.Bits) - 1);
    }
}

/// Keeps the values, and has the bitmap show a window of them.
void SetBlackAndWhite(TDicomFrame& frame, const TValueMapping& mapping, bool isSigned, TBitmapAttributes& shown,
                      TIOParamsVals& params) {
    const double half = isSigned ? std::ldexp(1, frame.Bits - 1) : 0;
    for (int32_t& value : frame.Values)
        value = Round((value + half) * mapping.Slope);
    params.DICOM_WindowCenterOffset = half - mapping.Intercept;
    const auto [lowest, highest] = std::ranges::minmax(frame.Values);
    const double center = mapping.Center + params.DICOM_WindowCenterOffset;
    shown.BlackValue = mapping.HasWindow() ? center - Round(mapping.Width / 2) : lowest;
    shown.WhiteValue = mapping.HasWindow() ? center + Round(mapping.Width / 2) : highest;
}

template <class TSample> void StoreValues(const TDicomFrame& frame, TIEBitmap& bitmap) {
    const size_t rowSize = size_t(frame.Width) * frame.Samples;
    for (int y = 0; y < frame.Height; ++y) {
        std::ranges::transform(std::span(frame.Values).subspan(y * rowSize, rowSize), bitmap.ScanLine<TSample>(y),
                               [](int32_t value) { return TSample(std::clamp<int32_t>(value, 0, TSample(~0))); });
        if (bitmap.PixelFormat() == ie24RGB)
            DefaultConvertColor(bitmap.ScanLine(y), iecmsRGB, bitmap.ScanLine(y), iecmsBGR, frame.Width);
    }
}

void ShowFrame(TDicomFrame frame, const TDicomLayout& layout, TIEBitmap& bitmap, TIOParamsVals& params) {
    const TIEDicomTags& tags = params.DICOM_Tags;
    if (layout.Photometric == "PALETTE COLOR" && frame.Samples == 1)
        ApplyPalette(frame, tags);
    const bool isGray = frame.Samples == 1;
    const bool isDeep = frame.Bits > 8;
    bitmap.Allocate(frame.Width, frame.Height, isGray ? (isDeep ? ie16g : ie8g) : (isDeep ? ie48RGB : ie24RGB));
    const TValueMapping mapping{params.DICOM_RescaleSlope, params.DICOM_RescaleIntercept,
                                NumberOf(tags, WindowCenter, NAN), NumberOf(tags, WindowWidth, NAN)};
    const bool isPhotograph =
        !isGray && frame.Bits == 8 && (layout.Coding == TCoding::Jpeg || layout.Coding == TCoding::Jpeg2000);
    params.DICOM_WindowCenterOffset = 0;
    if (params.DICOM_Range == iedrSetBlackWhite && isGray)
        SetBlackAndWhite(frame, mapping, layout.IsSigned, bitmap, params);
    else if (!isPhotograph)
        Stretch(frame, isGray ? mapping : TValueMapping());
    if (layout.Photometric == "MONOCHROME1") {
        const int white =
            params.DICOM_Range == iedrAdjust || !isDeep ? LargestLevel(frame) : (1 << std::min(frame.Bits, 16)) - 1;
        for (int32_t& value : frame.Values)
            value = white - LimitWord(value);
    }
    if (isDeep)
        StoreValues<uint16_t>(frame, bitmap);
    else
        StoreValues<uint8_t>(frame, bitmap);
}

/// Leaves out of the picture the colours that did not reach `rows`.
void LeaveOutMissingSamples(TIEBitmap& bitmap, const std::vector<int>& reached, int rows) {
    const size_t sampleSize = bitmap.PixelFormat() == ie48RGB ? 2 : 1;
    for (int sample = 0; sample < std::ssize(reached) && bitmap.ChannelCount() == 3; ++sample) {
        const size_t offset = (bitmap.PixelFormat() == ie24RGB ? 2 - sample : sample) * sampleSize;
        for (int y = reached[sample]; y < rows; ++y) {
            for (int x = 0; x < bitmap.Width(); ++x)
                std::fill_n(bitmap.ScanLine(y) + x * 3 * sampleSize + offset, sampleSize, 0);
        }
    }
}

} // namespace

void DICOMLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    const TDicomFile file(data);
    const TDicomLayout layout(file.Tags);
    if (file.Pixels.AtEnd())
        throw EFormatError("The DICOM file holds no image.");
    DescribeImage(params, layout.Width, layout.Height, layout.BitsStored, layout.Samples);
    params.DICOM_Tags = file.Tags;
    // A frame takes at least a byte, whatever the file claims.
    const int heldFrames = HeldFrameCount(file, layout);
    params.ImageCount = int(std::clamp<uint64_t>(std::min<uint64_t>(heldFrames, file.Pixels.Size()), 1, INT_MAX));
    params.IsMissingPages = heldFrames < layout.FrameCount;
    params.ImageIndex = std::clamp(params.ImageIndex, 0, params.ImageCount - 1);
    params.DICOM_RescaleIntercept = NumberOf(file.Tags, RescaleIntercept, 0);
    params.DICOM_RescaleSlope = NumberOf(file.Tags, RescaleSlope, 1);
    if (preview)
        return;
    progress.Start(2);
    TDicomFrame frame = DecodeDicomFrame(file, layout, params.ImageIndex);
    progress.Advance();
    // The rows that the data lacks must not count in the range of values that is shown.
    const int height = frame.Height;
    const int wholeRows = std::min(frame.WholeRows, height);
    params.IsIncomplete = params.IsIncomplete || frame.IsIncomplete;
    // Nor do the samples that it lacks in the rows that it has, which take the value of one that arrived until they
    // are left out.
    const std::vector<int> reached = frame.SampleRows;
    if (!reached.empty())
        FillMissingSamples(frame, 0, int(std::ranges::max_element(reached) - reached.begin()));
    params.IsIncomplete |= !reached.empty() && std::ranges::min(reached) < height;
    frame.Height = wholeRows;
    frame.Values.resize(size_t(frame.Width) * wholeRows * frame.Samples);
    ShowFrame(std::move(frame), layout, bitmap, params);
    LeaveOutMissingSamples(bitmap, reached, wholeRows);
    if (wholeRows < height) {
        bitmap.Resize(bitmap.Width(), height);
        if (!KeepDecodedRows(bitmap, params, 0, wholeRows))
            ThrowCutOff();
    }
    DeliverBitmap(bitmap, params);
    progress.Advance();
}

int DICOMImageCount(TBytes data) {
    TIEBitmap untouched;
    TIOParamsVals params;
    TProgressRec silent;
    DICOMLoadStream(data, untouched, params, silent, true);
    return params.ImageCount;
}
