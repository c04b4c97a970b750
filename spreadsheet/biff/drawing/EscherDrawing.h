#pragma once

#include "spreadsheet/biff/drawing/OfficeArt.h"
#include "spreadsheet/biff/drawing/ShapeObjects.h"

#include <list>
#include <unordered_map>

namespace Biff {

class TMSOPictures;

/// Where a top-level shape lies. Offsets count 1/1024 of their column's width and 1/256 of their row's height.
struct TMSOObjCLIENTANCHOR {
    uint16_t Options = 0;
    uint16_t Col1 = 0;
    uint16_t Col1Offset = 0;
    uint16_t Row1 = 0;
    uint16_t Row1Offset = 0;
    uint16_t Col2 = 0;
    uint16_t Col2Offset = 0;
    uint16_t Row2 = 0;
    uint16_t Row2Offset = 0;
};

struct TMSORect {
    int32_t X1 = 0;
    int32_t Y1 = 0;
    int32_t X2 = 0;
    int32_t Y2 = 0;
};

/// A shape, or a group of shapes.
struct TShape {
    // The values of ShapeType that the sheet files in its lists ([MS-ODRAW] 2.4.24).
    static constexpr int PictureFrame = 75;
    static constexpr int HostControl = 201;
    static constexpr int TextBox = 202;

    uint32_t SpId = 0;
    int ShapeType = 0;
    uint32_t Options = 0;
    bool Visible = true;
    TOPT OPT;
    TOPT FOPT; ///< The tertiary properties.
    TMSORecords Unknown;
    std::optional<TMSOObjCLIENTANCHOR> Anchor;
    std::optional<TMSORect> ChildAnchor; ///< In the coordinates of its group.
    std::unique_ptr<TShapeOutsideMso> Interface;

    TMSORect SPGR;          ///< Of a group: the coordinates that its members use.
    std::list<TShape> List; ///< Of a group: its members.

    bool IsGroup() const { return Options & 1; }

    /// The object behind the shape if it is of that class, else null.
    template <class TObject> TObject* As() const { return dynamic_cast<TObject*>(Interface.get()); }
};

/// A group that was dissolved, and the one that it lay in ([MS-ODRAW] 2.2.42).
struct TMSOFileReGroupItem {
    uint16_t FridNew = 0;
    uint16_t FridOld = 0;
};

/// The shapes of a sheet or a chart. Their records lie spread between others, so they are collected first and put
/// together when the substream ends. A damaged shape costs only itself.
class TEscherDrawing {
public:
    TShape Group; ///< The root; its members are the top-level shapes.
    uint16_t DgId = 0;
    uint32_t CurSpId = 0;
    int MaxObjId = 0;
    std::vector<TMSOFileReGroupItem> FileReGroupItems;
    TMSORecords SolverContainer;

    /// Whether a record starts something that Collect takes.
    static bool IsDrawingRecord(TRecId id);

    /// Takes such a record, with those that belong to it. `depth` counts the charts that the drawing lies in.
    void Collect(TXLSStream& stream, const TRecord& record, int depth = 0);

    /// Builds the shapes from what was collected, and points them at the pictures that `group` kept.
    void Finish(TMSOPictures& group);

    int ShapeCount() const { return int(Group.List.size()); }

    /// Ties a note's shape to its cell. Throws EFormatError when there is no such shape.
    void SetNoteData(int col, int row, const QString& author, uint16_t objectId, uint16_t options);

    /// Appends a top-level shape with a new id.
    TShape& AddShape(int shapeType, const TMSOObjCLIENTANCHOR& anchor, TMSOPictures& group);

    /// Removes a top-level shape, which no list may name any longer.
    void DeleteShape(uint32_t shapeId, TMSOPictures& group);

    /// Removes all shapes, and gives the drawing's id back to the group.
    void Clear(TMSOPictures& group);

private:
    void AppendData(TXLSStream& stream);
    void CollectObject(TXLSStream& stream, const TRecord& record, int depth);
    void ReadDrawing(TByteReader in, TMSOPictures& group);
    void ReadGroup(TByteReader in, TShape& group, int depth);
    void ReadShape(TByteReader in, TShape& shape);
    void Index(TShape& shape, TMSOPictures& group);
    void Unindex(const TShape& shape);

    QByteArray FData;
    /// By the size that the data had at their OBJ record, which is where their shape's client data ends. Null where
    /// the record was damaged.
    std::map<size_t, std::unique_ptr<TShapeOutsideMso>> FObjects;
    std::unordered_map<uint16_t, TShape*> FNotes;
};

} // namespace Biff
