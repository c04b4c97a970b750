#include "base/ByteReader.h"
#include "image/codecs/Reading.h"
#include "image/codecs/plain/Pcx.h"

namespace {

constexpr uint32_t Magic = 987654321;
constexpr size_t MaxPages = 1023;

/// A page reaches to the next larger offset. Those that begin past the end of the data are lost.
std::vector<TBytes> ReadPages(TBytes data, bool* hasLostPages = nullptr) {
    TByteReader in(data);
    if (in.U32() != Magic)
        throw EFormatError("The file is not a DCX image.");
    std::vector<uint64_t> offsets;
    for (uint32_t offset = in.U32(); offset != 0 && offsets.size() <= MaxPages; offset = in.U32())
        offsets.push_back(offset);
    std::vector<TBytes> pages;
    for (const uint64_t offset : offsets) {
        if (offset >= data.size()) {
            if (hasLostPages)
                *hasLostPages = true;
            continue;
        }
        uint64_t end = data.size();
        for (const uint64_t other : offsets)
            end = other > offset ? std::min(end, other) : end;
        pages.push_back(in.At(offset).Bytes(end - offset));
    }
    return pages;
}

} // namespace

void DCXLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    bool hasLostPages = false;
    const std::vector<TBytes> pages = ReadPages(data, &hasLostPages);
    if (pages.empty())
        ThrowNoSuchPage();
    params.ImageIndex = std::clamp(params.ImageIndex, 0, int(pages.size()) - 1);
    PCXLoadStream(pages[params.ImageIndex], bitmap, params, progress, preview);
    params.ImageCount = int(pages.size());
    params.IsMissingPages = hasLostPages;
}

void DCXSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
    std::vector<TBytes> pages = out.Size() > 0 ? ReadPages(AsBytes(out.Data())) : std::vector<TBytes>();
    if (pages.size() >= MaxPages)
        throw EError("A DCX file cannot have more pages.");
    TByteWriter added;
    PCXSaveStream(added, bitmap, params, progress);
    pages.insert(pages.begin() + std::min(size_t(params.ImageIndex), pages.size()), AsBytes(added.Data()));
    TByteWriter changed;
    changed.U32(Magic).Fill(4 * (pages.size() + 1));
    for (size_t i = 0; i < pages.size(); ++i) {
        changed.PatchU32(4 * (i + 1), uint32_t(changed.Size()));
        changed.Bytes(pages[i]);
    }
    out = std::move(changed);
}

bool DCXProbe(TBytes data) {
    return !ReadPages(data).empty();
}

int DCXImageCount(TBytes data) {
    return int(ReadPages(data).size());
}
