#pragma once

#include "spreadsheet/biff/drawing/OfficeArt.h"

namespace Biff {

enum class TMSOBlipType : uint8_t { Error, Unknown, EMF, WMF, PICT, JPEG, PNG, DIB };

/// One picture of a workbook.
struct TMSOPicture {
    QString Name;
    QString BlipName;
    TMSOBlipType PictType = TMSOBlipType::Unknown;
    int32_t RefCount = 0;
    int FileBlipId = 0; ///< Its place in the file's store, where dropped entries count too.
    QByteArray Stored;
    bool IsCompressed = false;

    /// The bytes of the picture file, or the metafile. Throws EFormatError when they cannot be inflated.
    QByteArray Picture() const;

    /// The MD4 digest of the picture.
    QByteArray Hash() const;
};

/// What the drawings of a workbook share: the pictures, default properties, and the bookkeeping of shape ids.
class TMSOPictures {
public:
    struct TCluster {
        uint32_t DgId = 0;
        uint32_t SpIdUsed = 0;
        bool NewDrawing = false;
    };

    std::vector<TMSOPicture> Pictures;
    std::vector<TCluster> Clusters;
    uint32_t MaxSpId = 0;
    uint32_t SavedShapes = 0;
    uint32_t SavedDrawings = 0;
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

    uint32_t CurrSpIdBlock() const { return MaxSpId & ~1023u; }
    void RegisterDrawing(uint32_t drawingId);

    /// Registers a new drawing and gives its id.
    uint32_t AddDrawing();
    void TouchDrawing(uint32_t drawingId);
    void DeleteDrawing(uint32_t drawingId);

private:
    void ReadClusters(TByteReader in);
    void ReadBlipStore(TByteReader in);
};

} // namespace Biff
