#include "spreadsheet/biff/drawing/EscherDrawing.h"

#include "base/Limits.h"
#include "spreadsheet/biff/chart/ChartRecords.h"
#include "spreadsheet/biff/drawing/PictureStore.h"
#include "spreadsheet/biff/records/Tolerance.h"
#include "spreadsheet/biff/records/Values.h"

namespace Biff {

namespace {

constexpr int NoteShownBit = 1;

TMSORect ReadRect(TByteReader& in) {
    return {in.I32(), in.I32(), in.I32(), in.I32()};
}

TMSOObjCLIENTANCHOR ReadAnchor(TByteReader& in) {
    return {in.U16(), in.U16(), in.U16(), in.U16(), in.U16(), in.U16(), in.U16(), in.U16(), in.U16()};
}

} // namespace

bool TEscherDrawing::IsDrawingRecord(TRecId id) {
    return id == TRecId::MsoDrawing || id == TRecId::Obj || id == TRecId::Txo || id == TRecId::ImData;
}

void TEscherDrawing::Collect(TXLSStream& stream, const TRecord& record, int depth) {
    if (record.Id == TRecId::MsoDrawing) {
        FData += QByteArrayView(record.Body);
    } else if (record.Id == TRecId::ImData) {
        stream.Continued(record);
    } else if (record.Id == TRecId::Obj) {
        CollectObject(stream, record, depth);
    } else {
        // The text is read even when nothing takes it, so that its records are not mistaken for shapes.
        TShapeOutsideMsoBaseText unclaimed;
        auto* last = FObjects.empty() ? nullptr : FObjects.rbegin()->second.get();
        auto* owner = dynamic_cast<TShapeOutsideMsoBaseText*>(last);
        ReadIfSound([&] { (owner ? *owner : unclaimed).Read(stream, record); });
    }
    AppendData(stream);
}

// Once a drawing has filled one record's worth, its further pieces come as CONTINUE records, wherever they stand.
void TEscherDrawing::AppendData(TXLSStream& stream) {
    while (const auto piece = stream.NextIf(TRecId::Continue))
        FData += QByteArrayView(piece->Body);
}

void TEscherDrawing::CollectObject(TXLSStream& stream, const TRecord& record, int depth) {
    QByteArray body = ToByteArray(record.Body);
    for (std::optional piece = record;
         piece->Body.size() >= MaxRecordSize && (piece = stream.NextIf(TRecId::Continue));)
        body += QByteArrayView(piece->Body);
    std::unique_ptr<TShapeOutsideMso>& object = FObjects[FData.size()];
    object.reset();
    ReadIfSound([&] { object = ReadOBJ(TByteReader(AsBytes(body))); });
    if (auto* chart = dynamic_cast<TShapeOutsideMsoChart*>(object.get()))
        if (const auto bof = stream.NextIf(TRecId::Bof))
            chart->Substream.Read(stream, *bof, depth + 1);
}

void TEscherDrawing::Finish(TMSOPictures& group) {
    for (const TMSORecordView& record : ReadMSORecords(TByteReader(AsBytes(FData))))
        if (record.FBT == TFbt::DgContainer)
            ReadIfSound([&] { ReadDrawing(record.Body, group); });
    FData.clear();
    FObjects.clear();
    Index(Group, group);
}

void TEscherDrawing::ReadDrawing(TByteReader in, TMSOPictures& group) {
    for (TMSORecordView& record : ReadMSORecords(in)) {
        if (record.FBT == TFbt::Dg && DgId == 0) {
            DgId = uint16_t(record.Instance());
            CurSpId = record.Body.At(4).U32();
            group.RegisterDrawing(DgId);
        } else if (record.FBT == TFbt::RegroupItems) {
            while (record.Body.Remaining() >= 4)
                FileReGroupItems.push_back({record.Body.U16(), record.Body.U16()});
        } else if (record.FBT == TFbt::SpgrContainer) {
            ReadGroup(record.Body, Group, 0);
        } else if (record.FBT == TFbt::SolverContainer) {
            for (const TMSORecordView& rule : ReadMSORecords(record.Body))
                SolverContainer.emplace_back(rule);
        }
    }
}

// The first shape in a group's container describes the group itself.
void TEscherDrawing::ReadGroup(TByteReader in, TShape& group, int depth) {
    const auto records = ReadMSORecords(in);
    if (records.empty() || records[0].FBT != TFbt::SpContainer || depth > Limits::MaxNesting)
        throw EFormatError("Expected record missing: SPCONTAINER");
    ReadShape(records[0].Body, group);
    for (const TMSORecordView& record : std::span(records).subspan(1)) {
        ReadIfSound([&] {
            TShape shape;
            if (record.FBT == TFbt::SpgrContainer)
                ReadGroup(record.Body, shape, depth + 1);
            else
                ReadShape(record.Body, shape);
            group.List.push_back(std::move(shape));
        });
    }
}

void TEscherDrawing::ReadShape(TByteReader in, TShape& shape) {
    auto records = ReadMSORecords(in);
    if (std::ranges::count(records, TFbt::Sp, &TMSORecordView::FBT) == 0)
        throw EFormatError("Expected record missing: SP");
    for (TMSORecordView& record : records) {
        TByteReader& body = record.Body;
        switch (record.FBT) {
        case TFbt::Spgr:
            shape.SPGR = ReadRect(body);
            break;
        case TFbt::Sp:
            shape.ShapeType = record.Instance();
            shape.SpId = body.U32();
            shape.Options = body.U32();
            break;
        case TFbt::Opt:
            shape.OPT.LoadFromBuffer(record);
            break;
        case TFbt::TertiaryOpt:
            shape.FOPT.LoadFromBuffer(record);
            break;
        case TFbt::ChildAnchor:
            shape.ChildAnchor = ReadRect(body);
            break;
        case TFbt::ClientAnchor:
            shape.Anchor = ReadAnchor(body);
            break;
        case TFbt::ClientData: {
            const auto object = FObjects.lower_bound(body.Data().data() - AsBytes(FData).data());
            if (object == FObjects.end() || !object->second)
                throw EFormatError("Expected record missing: OBJ");
            shape.Interface = std::move(object->second);
            break;
        }
        case TFbt::ClientTextbox:
            break;
        default:
            shape.Unknown.emplace_back(record);
        }
    }
}

void TEscherDrawing::Index(TShape& shape, TMSOPictures& group) {
    if (shape.Interface)
        MaxObjId = std::max<int>(MaxObjId, shape.Interface->ObjId);
    if (shape.As<TShapeOutsideMsoNote>())
        FNotes.emplace(shape.Interface->ObjId, &shape);
    if (auto* chart = shape.As<TShapeOutsideMsoChart>())
        chart->Substream.Drawing.Finish(group);
    // A frame whose picture the store did not keep stays, as an empty frame, with its place, name and text.
    if (const int picture = shape.OPT.BlipId(); picture >= 0 && !shape.IsGroup())
        shape.OPT.SetBlipId(group.KeptBlipId(picture));
    for (TShape& member : shape.List)
        Index(member, group);
}

void TEscherDrawing::SetNoteData(int col, int row, const QString& author, uint16_t objectId, uint16_t options) {
    const auto found = FNotes.find(objectId);
    if (found == FNotes.end())
        throw EFormatError(QStringLiteral("Can not find shape for note #%1").arg(objectId));
    auto* note = found->second->As<TShapeOutsideMsoNote>();
    note->CellCol = col;
    note->CellRow = row;
    note->Author = author;
    note->NoteOptions = options;
    found->second->Visible = Bit(options, NoteShownBit);
}

TShape& TEscherDrawing::AddShape(int shapeType, const TMSOObjCLIENTANCHOR& anchor, TMSOPictures& group) {
    if (DgId == 0)
        DgId = group.NewDrawingId();
    group.RegisterDrawing(DgId);
    group.TouchDrawing(DgId);
    group.DGG.MaxSpId = std::max(group.DGG.MaxSpId, CurSpId) + 1;
    CurSpId = group.DGG.MaxSpId;
    return Group.List.emplace_back(TShape{.SpId = CurSpId, .ShapeType = shapeType, .Anchor = anchor});
}

void TEscherDrawing::DeleteShape(uint32_t shapeId, TMSOPictures& group) {
    const auto shape = std::ranges::find(Group.List, shapeId, &TShape::SpId);
    if (shape == Group.List.end())
        return;
    Unindex(*shape);
    Group.List.erase(shape);
    if (Group.List.empty())
        Clear(group);
    else if (group.HasDrawing(DgId))
        group.TouchDrawing(DgId);
}

// In a damaged file two drawings may share an id, which the first of them has given back.
void TEscherDrawing::Clear(TMSOPictures& group) {
    if (DgId != 0 && group.HasDrawing(DgId))
        group.DeleteDrawing(DgId);
    *this = {};
}

void TEscherDrawing::Unindex(const TShape& shape) {
    if (shape.As<TShapeOutsideMsoNote>())
        FNotes.erase(shape.Interface->ObjId);
    for (const TShape& member : shape.List)
        Unindex(member);
}

} // namespace Biff
