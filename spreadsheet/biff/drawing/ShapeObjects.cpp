#include "spreadsheet/biff/drawing/ShapeObjects.h"

#include "spreadsheet/biff/chart/ChartRecords.h"
#include "spreadsheet/biff/drawing/FormControls.h"
#include "spreadsheet/biff/records/Values.h"

namespace Biff {

namespace {

constexpr int RunSize = 8;

template <class TObject> std::unique_ptr<TShapeOutsideMso> Create() {
    return std::make_unique<TObject>();
}

struct TObjectKind {
    uint16_t Type;
    TMSOShapeType ShapeType;
    std::unique_ptr<TShapeOutsideMso> (*Create)();
};

// [MS-XLS] 2.5.143. Any other object is a drawn shape, which may have a text.
constexpr TObjectKind ObjectKinds[] = {
    {5, mstChart, Create<TShapeOutsideMsoChart>},
    {6, mstTextBox, Create<TShapeOutsideMsoBaseText>},
    {7, mstCtrlButton, Create<TShapeControlButton>},
    {11, mstCtrlCheckBox, Create<TShapeControlCheckBox>},
    {12, mstCtrlRadioButton, Create<TShapeControlRadioButton>},
    {14, mstCtrlLabel, Create<TShapeOutsideMsoBaseText>},
    {17, mstCtrlScrollBar, Create<TShapeControlScrollBar>},
    {18, mstCtrlListBox, Create<TShapeControlListBox>},
    {19, mstCtrlGroupBox, Create<TShapeOutsideMsoBaseText>},
    {20, mstCtrlComboBox, Create<TShapeControlComboBox>},
    {25, mstNote, Create<TShapeOutsideMsoNote>},
    {30, mstTextShape, Create<TShapeOutsideMsoBaseText>},
};

TObjSubrecords ReadSubrecords(TByteReader in) {
    TObjSubrecords subrecords;
    while (in.Remaining() >= 4) {
        const auto type = in.Enum16<TFt>();
        const uint16_t size = in.U16();
        if (type == TFt::End)
            break;
        if (type < TFt::Macro || type > TFt::Common)
            throw EFormatError(QString::asprintf("Unknown OBJ record %.2X", unsigned(type)));
        // [MS-XLS] 2.5.147: the size of the list data means nothing; it takes the rest of the record.
        subrecords[type] = ToByteArray(type == TFt::LbsData ? in.Rest() : in.Bytes(size));
    }
    return subrecords;
}

} // namespace

void TShapeOutsideMsoBaseText::Read(TXLSStream& stream, const TRecord& txo) {
    const auto continuation = [&] {
        const auto record = stream.NextIf(TRecId::Continue);
        if (!record)
            throw EFormatError("CONTINUE record is missing");
        return record->Reader();
    };
    TXO = ToByteArray(txo.Body);
    TByteReader sizes = txo.Reader(10);
    const int length = sizes.U16();
    const size_t runCount = length == 0 ? 0 : sizes.U16() / RunSize;
    Text.clear();
    TXORuns.clear();
    while (Text.size() < length) {
        TByteReader in = continuation();
        const uint64_t available = (in.Size() - 1) / (Bit(in.PeekU8(), 0) ? 2 : 1);
        Text += BIFFStrToString(in, int(std::min<uint64_t>(length - Text.size(), available)));
    }
    while (TXORuns.size() < runCount) {
        for (TByteReader in = continuation(); in.Remaining() >= RunSize && TXORuns.size() < runCount; in.Skip(4))
            TXORuns.push_back({in.U16(), in.U16()});
    }
}

std::unique_ptr<TShapeOutsideMso> ReadOBJ(TByteReader in) {
    TObjSubrecords subrecords = ReadSubrecords(in);
    TByteReader common(AsBytes(subrecords[TFt::Common]));
    const auto* kind = std::ranges::find(ObjectKinds, common.U16(), &TObjectKind::Type);
    const bool isListed = kind != std::end(ObjectKinds);
    auto object = isListed ? kind->Create() : Create<TShapeOutsideMsoBaseText>();
    object->ShapeType = isListed ? kind->ShapeType : mstUnknown;
    object->ObjId = common.U16();
    object->Options = common.U16();
    object->OBJ = std::move(subrecords);
    object->ParseOBJ();
    return object;
}

} // namespace Biff
