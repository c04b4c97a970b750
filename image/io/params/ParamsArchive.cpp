#include "image/io/params/ParamsArchive.h"

#include "base/CodePages.h"

int TParamsArchive::Count(size_t count, size_t leastSize) {
    auto stored = int(count);
    Item(stored);
    if (FIn)
        FIn->Require(uint32_t(stored), leastSize);
    return stored;
}

void TParamsArchive::Item(uint8_t& value) {
    if (FIn)
        value = FIn->U8();
    else
        FOut->U8(value);
}

void TParamsArchive::Item(int& value) {
    if (FIn)
        value = FIn->I32();
    else
        FOut->I32(value);
}

void TParamsArchive::Item(double& value) {
    if (FIn)
        value = FIn->F64();
    else
        FOut->F64(value);
}

void TParamsArchive::Item(bool& value) {
    Through(0, uint8_t(value), [&](uint8_t stored) { value = stored != 0; });
}

void TParamsArchive::Item(TRGB& color) {
    Since(0, color.b, color.g, color.r);
}

void TParamsArchive::Item(QSize& size) {
    Since(0, size.rwidth(), size.rheight());
}

void TParamsArchive::Item(QByteArray& bytes) {
    const int size = Count(bytes.size(), 1);
    if (FIn)
        bytes = ToByteArray(FIn->Bytes(size));
    else
        FOut->Bytes(bytes);
}

void TParamsArchive::Item(QString& text) {
    const int size = Count(text.size(), sizeof(char16_t));
    if (FIn)
        text = FIn->Utf16(size);
    else
        FOut->Utf16(text);
}

void TParamsArchive::Item(QStringList& lines) {
    lines.resize(Count(lines.size(), sizeof(int32_t)));
    for (QString& line : lines)
        Through(0, EncodeText(line, CodePage::Ansi),
                [&](const QByteArray& stored) { line = DecodeText(AsBytes(stored), CodePage::Ansi); });
}

void TParamsArchive::Item(std::vector<TRGB>& palette) {
    palette.resize(Count(palette.size(), sizeof(TRGB)));
    for (TRGB& color : palette)
        Item(color);
}

void TParamsArchive::Item(TIEMarkerList& markers) {
    uint8_t listVersion = 0;
    Item(listVersion);
    markers.resize(Count(markers.size(), 1 + sizeof(int32_t)));
    for (TJpegMarker& marker : markers)
        Since(0, marker.Type, marker.Data);
}

void TParamsArchive::Item(TIEIPTCInfoList& iptc) {
    int listVersion = 0;
    Item(listVersion);
    std::vector<TIptcItem> items = iptc.Items();
    items.resize(Count(items.size(), 3 * sizeof(int32_t)));
    iptc = {};
    for (TIptcItem& item : items) {
        Since(0, item.RecordNumber, item.DataSet, item.Data);
        iptc.AddStringItem(item.RecordNumber, item.DataSet, item.Data);
    }
}

void TParamsArchive::Item(TIEDicomTags& tags) {
    if (FIn) {
        tags.Clear();
        tags.LoadFromStream(*FIn);
    } else {
        tags.SaveToStream(*FOut);
    }
}

void TParamsArchive::Item(TIEDavadOvAnnot& annotations) {
    Through(0, annotations.Data(), [&](const QByteArray& stored) { annotations.SetData(stored); });
}

void TParamsArchive::Item(TIEICC& profile) {
    // One that was applied no longer describes the pixels.
    Through(0, profile.IsApplied() ? QByteArray() : profile.Raw(), [&](const QByteArray& stored) {
        profile.Clear();
        if (!stored.isEmpty())
            profile.LoadFromBuffer(AsBytes(stored));
    });
}
