#include "image/codecs/dicom/DicomFrame.h"

#include "base/Rounding.h"
#include "image/codecs/Reading.h"
#include "image/codecs/coding/BitStreams.h"
#include "image/codecs/coding/ExtendedJpeg.h"
#include "image/codecs/coding/LosslessJpeg.h"
#include "image/codecs/coding/PackBits.h"
#include "image/codecs/jpeg/Jpeg.h"
#include "image/codecs/jpeg/Jpeg2000.h"
#include "platform/openjpeg/Jpeg2000Library.h"

using namespace Dicom;

namespace {

bool StartsFrame(TBytes fragment) {
    return StartsWith(fragment, "\xFF\xD8") || J2KProbe(fragment) || JP2Probe(fragment);
}

/// PS3.5 A.4: the first item is the table of the frames' offsets, and a frame may take several of the others.
QByteArray JoinFragments(TByteReader in, int frameCount, int index, int* framesFound = nullptr) {
    std::vector<TBytes> items;
    // The last item of a file that was cut off ends with the data.
    while (in.Remaining() >= 8 && TTag{in.U16(), in.U16()} == Item) {
        const uint32_t length = in.U32();
        items.push_back(in.Bytes(std::min<uint64_t>(length, in.Remaining())));
    }
    if (items.size() < 2)
        ThrowCutOff();
    TByteReader offsets(items[0]);
    QByteArray frame;
    int current = -1;
    for (const TBytes fragment : std::span(items).subspan(1)) {
        bool starts = frameCount > 1 && (std::ssize(items) - 1 <= frameCount || StartsFrame(fragment));
        if (offsets.Size() == 4 * uint64_t(frameCount) && std::ssize(items) - 1 > frameCount)
            starts =
                current + 1 < frameCount && fragment.data() - items[1].data() >= offsets.At(4 * (current + 1)).U32();
        current += starts || current < 0;
        if (current == index)
            frame.append(AsText(fragment));
    }
    if (framesFound)
        *framesFound = current + 1;
    return frame;
}

size_t ValueCount(const TDicomLayout& layout) {
    return size_t(layout.Width) * layout.Height * layout.Samples;
}

bool IsHalved(const TDicomLayout& layout) {
    return layout.Samples == 3 && layout.Photometric.endsWith("_422");
}

/// Some writers store their only frame without the items around it.
bool HasItems(const TDicomFile& file) {
    return file.IsEncapsulated || StartsWith(file.Pixels.Data(), "\xFE\xFF");
}

std::vector<int32_t> Interleaved(const std::vector<int32_t>& planes, size_t samples) {
    const size_t pixels = planes.size() / samples;
    std::vector<int32_t> values(planes.size());
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = planes[i % samples * pixels + i / samples];
    return values;
}

/// Two pixels are stored as their lumas and one pair of chromas.
std::vector<int32_t> WithFullChroma(const std::vector<int32_t>& pairs) {
    std::vector<int32_t> values;
    for (size_t i = 0; i + 3 < pairs.size(); i += 4)
        values.insert(values.end(), {pairs[i], pairs[i + 2], pairs[i + 3], pairs[i + 1], pairs[i + 2], pairs[i + 3]});
    return values;
}

/// Where the data ends early, the rows of interleaved samples that it holds are kept.
TDicomFrame ReadPlain(const TDicomFile& file, const TDicomLayout& layout, int index) {
    const int bits = layout.BitsAllocated;
    const bool isHalved = IsHalved(layout);
    const uint64_t count = isHalved ? ValueCount(layout) / 3 * 2 : ValueCount(layout);
    const uint64_t firstBit = count * bits * index;
    const uint64_t bitsHeld = std::max<uint64_t>(file.Pixels.Size() * 8, firstBit) - firstBit;
    const uint64_t rowBits = uint64_t(layout.Width) * layout.Samples * bits;
    TDicomFrame frame{layout.Width, layout.Height, layout.Samples, layout.BitsStored};
    uint64_t held = count;
    if (bitsHeld < count * bits) {
        if (isHalved)
            ThrowCutOff();
        held = bitsHeld / bits;
        frame.WholeRows = int(bitsHeld / rowBits);
        if (layout.IsPlanar) {
            const uint64_t pixels = uint64_t(layout.Width) * layout.Height;
            for (uint64_t first = 0; first < count; first += pixels)
                frame.SampleRows.push_back(int((std::clamp(held, first, first + pixels) - first) / layout.Width));
            frame.WholeRows = frame.SampleRows[0];
        }
        held = layout.IsPlanar ? held : uint64_t(frame.WholeRows) * rowBits / bits;
        RequireShareOfRows(frame.WholeRows, layout.Height, count * sizeof(int32_t));
    }
    const uint64_t start = firstBit / 32 * 4;
    const TBytes rest = file.Pixels.At(start).Rest();
    QByteArray stored = ToByteArray(rest.first(std::min<uint64_t>(rest.size(), PackedSize(count, bits) + 8)));
    if (file.Pixels.Order() == TByteOrder::Big && (bits > 8 || file.HasWordPixels))
        stored = SwappedValue(bits == 32 ? dvUL : dvOW, stored);
    TBitReader<TBitOrder::LowFirst> in(AsBytes(stored));
    in.Skip(int(firstBit % 32));
    std::vector<int32_t> values(count);
    std::generate_n(values.begin(), held, [&] { return int32_t(in.Read(bits)); });
    if (in.Overran())
        ThrowCutOff();
    frame.Values = isHalved ? WithFullChroma(values) : layout.IsPlanar ? Interleaved(values, layout.Samples) : values;
    return frame;
}

/// PS3.5 annex G: one PackBits segment for each byte of each sample, the highest first. Where the data ends early,
/// a sample reaches the rows that all its segments hold.
TDicomFrame ReadRle(TBytes coded, const TDicomLayout& layout) {
    constexpr int MaxExpansion = 64;
    TByteReader in(coded);
    const size_t sampleSize = PackedSize(1, layout.BitsAllocated);
    const size_t segments = sampleSize * layout.Samples;
    if (in.U32() != segments || segments > MaxRleSegments)
        ThrowUnsupported("DICOM");
    in.Require(ValueCount(layout) / MaxExpansion);
    TDicomFrame frame{layout.Width, layout.Height, layout.Samples, layout.BitsStored};
    frame.Values.resize(ValueCount(layout));
    std::vector<uint8_t> plane(frame.Values.size() / layout.Samples);
    std::vector<size_t> held(layout.Samples, plane.size());
    for (size_t segment = 0; segment < segments; ++segment) {
        const uint32_t offset = in.U32();
        const size_t sample = segment / sampleSize;
        held[sample] = std::min(held[sample], offset < coded.size() ? UnpackBits(coded.subspan(offset), plane) : 0);
        for (size_t i = 0; i < plane.size(); ++i) {
            int32_t& value = frame.Values[i * layout.Samples + sample];
            value = value << 8 | (i < held[sample] ? plane[i] : 0);
        }
    }
    if (std::ranges::min(held) < plane.size()) {
        for (const size_t values : held)
            frame.SampleRows.push_back(int(values / layout.Width));
        frame.WholeRows = std::ranges::max(frame.SampleRows);
        RequireShareOfRows(frame.WholeRows, layout.Height, frame.Values.size() * sizeof(int32_t));
    }
    return frame;
}

/// Where the data ends early, the rows that it holds are kept.
TDicomFrame ReadJpeg(TBytes coded, const TDicomLayout& layout) {
    int wholeRows = 0;
    const TIEBitmap bitmap = DecodeJPEG(coded, layout.Photometric == "RGB", &wholeRows);
    TDicomFrame frame{bitmap.Width(), bitmap.Height(), bitmap.ChannelCount(), 8};
    if (wholeRows < frame.Height) {
        frame.WholeRows = wholeRows;
        RequireShareOfRows(wholeRows, frame.Height, ValueCount(layout) * sizeof(int32_t));
    }
    for (int y = 0; y < frame.Height; ++y) {
        for (const uint8_t* pixel = bitmap.ScanLine(y); pixel < bitmap.ScanLine(y) + bitmap.PackedRowLen();
             pixel += frame.Samples)
            std::reverse_copy(pixel, pixel + frame.Samples, std::back_inserter(frame.Values));
    }
    return frame;
}

TDicomFrame FrameOf(const TJpegSamples& image) {
    return {image.Width, image.Height, image.Components, image.Precision, {image.Samples.begin(), image.Samples.end()}};
}

TDicomFrame ReadJpeg2000(TBytes coded) {
    const TJpeg2000Image image =
        DecodeJpeg2000(coded, JP2Probe(coded) ? TJpeg2000Container::JP2 : TJpeg2000Container::CodeStream, false);
    TDicomFrame frame{image.Width, image.Height, int(image.Components.size()), image.Components[0].Precision};
    frame.IsIncomplete = image.IsIncomplete;
    for (int y = 0; y < frame.Height; ++y) {
        for (int x = 0; x < frame.Width; ++x) {
            for (const TJpeg2000Component& c : image.Components)
                frame.Values.push_back(c.Samples[size_t(std::min(y / c.StepY, c.Height - 1)) * c.Width +
                                                 std::min(x / c.StepX, c.Width - 1)]);
        }
    }
    return frame;
}

TDicomFrame ReadStored(const TDicomFile& file, const TDicomLayout& layout, int index) {
    if (layout.Coding == TCoding::Unsupported || (layout.Coding == TCoding::Plain && file.IsEncapsulated))
        ThrowUnsupportedCoding();
    if (layout.Coding == TCoding::Plain)
        return ReadPlain(file, layout, index);
    const bool hasItems = HasItems(file);
    const QByteArray joined = hasItems ? JoinFragments(file.Pixels, layout.FrameCount, index) : QByteArray();
    const TBytes coded = hasItems ? AsBytes(joined) : file.Pixels.Data();
    switch (layout.Coding) {
    case TCoding::Rle:
        return ReadRle(coded, layout);
    case TCoding::Jpeg:
        return IsExtendedJPEG(coded) ? FrameOf(DecodeExtendedJPEG(coded)) : ReadJpeg(coded, layout);
    case TCoding::LosslessJpeg:
        return FrameOf(DecodeLosslessJPEG(coded));
    default:
        return ReadJpeg2000(coded);
    }
}

/// The bits above the stored ones may hold anything, such as an overlay.
void KeepStoredBits(TDicomFrame& frame, bool isSigned) {
    const int unused = 32 - frame.Bits;
    for (int32_t& value : frame.Values)
        value = isSigned ? value << unused >> unused
                         : int32_t(std::min<uint32_t>(uint32_t(value) << unused >> unused, INT32_MAX));
}

} // namespace

void FillMissingSamples(TDicomFrame& frame, int32_t value, int from) {
    const int rows = std::min(frame.WholeRows, frame.Height);
    for (int sample = 0; sample < std::ssize(frame.SampleRows); ++sample) {
        for (size_t i = size_t(frame.SampleRows[sample]) * frame.Width; i < size_t(rows) * frame.Width; ++i) {
            int32_t* pixel = &frame.Values[i * frame.Samples];
            pixel[sample] = from < 0 ? value : pixel[from];
        }
    }
}

namespace {

void ConvertYbr(TDicomFrame& frame) {
    const int shift = std::max(frame.Bits - 8, 0);
    for (auto pixel = frame.Values.begin(); pixel != frame.Values.end(); pixel += 3) {
        const TRGB color = YCbCrToRGB(pixel[0] >> shift, pixel[1] >> shift, pixel[2] >> shift);
        std::ranges::copy(std::array{color.r, color.g, color.b}, pixel);
    }
    frame.Bits = 8;
}

} // namespace

TDicomLayout::TDicomLayout(const TIEDicomTags& tags) {
    const auto number = [&](TTag tag, int fallback) { return Round(NumberOf(tags, tag, fallback)); };
    Width = number(Columns, 0);
    Height = number(Rows, 0);
    Samples = number(SamplesPerPixel, 1);
    BitsAllocated = number(Dicom::BitsAllocated, number(Dicom::BitsStored, 0));
    BitsStored = std::min(number(Dicom::BitsStored, BitsAllocated), BitsAllocated);
    FrameCount = std::max(number(NumberOfFrames, 1), 1);
    IsSigned = number(PixelRepresentation, 0) == 1;
    IsPlanar = number(PlanarConfiguration, 0) == 1;
    Photometric = TextOf(tags, PhotometricInterpretation).toUpper();
    Coding = CodingOf(TextOf(tags, TransferSyntax));
}

TDicomFrame DecodeDicomFrame(const TDicomFile& file, const TDicomLayout& layout, int index) {
    if (layout.BitsStored < 1 || layout.BitsAllocated > 32 || (layout.Samples != 1 && layout.Samples != 3))
        ThrowUnsupported("DICOM");
    TDicomFrame frame = ReadStored(file, layout, index);
    if ((frame.Samples != 1 && frame.Samples != 3) ||
        frame.Values.size() != size_t(frame.Width) * frame.Height * frame.Samples)
        ThrowUnsupported("DICOM");
    KeepStoredBits(frame, layout.IsSigned);
    // The decoders have undone JPEG's colour transform, and the two of JPEG 2000.
    const bool isYbr = layout.Photometric.startsWith("YBR_FULL") || layout.Photometric.startsWith("YBR_PARTIAL");
    if (frame.Samples == 3 && isYbr && layout.Coding != TCoding::Jpeg) {
        // A colour difference that did not arrive is none.
        FillMissingSamples(frame, 1 << (frame.Bits - 1));
        frame.IsIncomplete |= !frame.SampleRows.empty() && std::ranges::min(frame.SampleRows) < frame.Height;
        frame.SampleRows.clear();
        ConvertYbr(frame);
    }
    return frame;
}

int HeldFrameCount(const TDicomFile& file, const TDicomLayout& layout) {
    if (layout.Coding == TCoding::Plain && !file.IsEncapsulated) {
        const int bits = layout.BitsAllocated;
        const uint64_t count = IsHalved(layout) ? ValueCount(layout) / 3 * 2 : ValueCount(layout);
        const uint64_t frameBits = count * bits;
        const uint64_t rowBits = uint64_t(layout.Width) * layout.Samples * bits;
        if (frameBits == 0 || rowBits == 0)
            return layout.FrameCount;
        const uint64_t bitsHeld = file.Pixels.Size() * 8;
        // A frame of which a row arrived is shown in part, except where its samples lie in planes or pairs.
        const bool showsRows = !IsHalved(layout) && !layout.IsPlanar;
        const uint64_t held = bitsHeld / frameBits + (showsRows && bitsHeld % frameBits >= rowBits);
        return int(std::min<uint64_t>(held, layout.FrameCount));
    }
    if (layout.Coding == TCoding::Unsupported || layout.Coding == TCoding::Plain || !HasItems(file))
        return layout.FrameCount;
    int found = 0;
    JoinFragments(file.Pixels, layout.FrameCount, -1, &found);
    return std::min(found, layout.FrameCount);
}
