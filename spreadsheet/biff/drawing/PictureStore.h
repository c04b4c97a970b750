#pragma once

#include "spreadsheet/biff/drawing/OfficeArt.h"

namespace Biff {

enum class TMSOBlipType : uint8_t {
    msoblipERROR,
    msoblipUNKNOWN,
    msoblipEMF,
    msoblipWMF,
    msoblipPICT,
    msoblipJPEG,
    msoblipPNG,
    msoblipDIB
};
using enum TMSOBlipType;

/// One picture of a workbook.
struct TMSOPicture {
    QString Name;
    QString BlipName;
    TMSOBlipType PictType = msoblipUNKNOWN;
    int32_t RefCount = 0;
    int FileBlipId = 0; ///< Its place in the file's store, where dropped entries count too.
    QByteArray Stored;
    bool IsCompressed = false;

    /// The bytes of the picture file, or the metafile. Throws EFormatError when they cannot be inflated.
    QByteArray Picture() const;

    /// The MD4 digest of the picture.
    QByteArray Hash() const;
};

/// A cluster of shape ids, and the drawing that uses it.
struct TDGGData {
    uint32_t DgId = 0;
    uint32_t SpIdUsed = 0;
    bool NewDrawing = false;
};

/// The bookkeeping of shape ids ([MS-ODRAW] 2.2.48).
struct TDGG {
    std::vector<TDGGData> Clusters;
    uint32_t MaxSpId = 0;
    uint32_t SavedShapes = 0;
    uint32_t SavedDrawings = 0;
};

/// What the drawings of a workbook share: the pictures, default properties, and the bookkeeping of shape ids.
class TMSOPictures {
public:
    std::vector<TMSOPicture> Pictures;
    TDGG DGG;
    TOPT OPT;
    std::vector<uint32_t> SplitMenuColors;
    std::vector<uint32_t> ColorMRU;
    TMSORecords Unknown;

    /// Reads the joined bodies of the MSODRAWINGGROUP records.
    void LoadFromStream(TBytes group);

    /// Names the picture and returns it in its place.
    TMSOPicture& Add(TMSOPicture picture);

    /// The picture, counted from 1, that a shape in the file means by `fileId`; 0 when it was dropped.
    int KeptBlipId(int fileId) const;

    uint32_t CurrSpIdBlock() const { return DGG.MaxSpId & ~1023u; }
    bool HasDrawing(uint32_t drawingId) const;
    uint16_t NewDrawingId() const;
    void RegisterDrawing(uint32_t drawingId);

    // These throw EError for an id that is not registered.
    void TouchDrawing(uint32_t drawingId);
    void DeleteDrawing(uint32_t drawingId);

private:
    void ReadClusters(TByteReader in);
    void ReadBlipStore(TByteReader in);
};

} // namespace Biff
