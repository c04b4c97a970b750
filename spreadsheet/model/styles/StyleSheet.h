#pragma once

#include "spreadsheet/model/styles/StylePool.h"
#include "spreadsheet/model/styles/StyleRecords.h"

#include <map>
#include <set>

/// The number-format masks by id. An empty mask is General.
class TXc12NumberFormats {
public:
    static constexpr int BuiltInCount = 50;

    // The built-in formats that follow the user's regional settings.
    static constexpr int ShortDate = 14;
    static constexpr int Time = 20;
    static constexpr int TimeWithSeconds = 21;
    static constexpr int DateAndTime = 22;

    /// Defines or redefines an id, which stays.
    void Add(const QString& mask, int id) {
        FMasks[id] = mask;
        FReleasable.erase(id);
        ++FRevision;
    }

    /// The id of a mask for an edit, which gets a new one when it has none; that one may be released in turn.
    int FindOrAddReleasable(const QString& mask);

    /// The masks that edits made and that are not released.
    int ReleasableCount() const { return int(FReleasable.size()); }
    const std::set<int>& Releasable() const { return FReleasable; }

    /// Frees the id of a mask that an edit made for the next new mask; any other id stays.
    void Release(int id);

    /// Changes whenever an id is given another mask or none, for those who cache what they derived from one.
    uint64_t Revision() const { return FRevision; }

    QString Value(int id) const;

    /// Whether the id has a mask other than its built-in one.
    bool Assigned(int id) const;

private:
    std::map<int, QString> FMasks;
    std::set<int> FReleasable;
    uint64_t FRevision = 0;
};

/// A cell format with its parts spelled out, to be changed and turned into an XF again.
struct TXc12CellFormat {
    QString NumberFormat;
    TXc12Font Font;
    TXc12Fill Fill;
    TXc12Border Border;
    TXc12CellAlignment Alignment;
    TXc12CellProtections Protection;
};

/// All formats of a workbook. Cells, rows and columns hold an index into XFs.
class TXc12DataStyleSheet {
public:
    TXc12DataStyleSheet();
    void Clear() { *this = {}; }

    TXLSStyleObjectList<TXc12XF> XFs;
    TXLSStyleObjectList<TXc12XF> StyleXFs;
    TXc12NumberFormats NumFmts;
    TXLSStyleObjectList<TXc12Font> Fonts;
    TXLSStyleObjectList<TXc12Fill> Fills;
    TXLSStyleObjectList<TXc12Border> Borders;
    std::vector<TXc12DXF> DXFs;
    std::vector<TXc12CellStyle> Styles;
    std::vector<TXc12TableStyle> TableStyles;
    QString DefaultTableStyle;
    QString DefaultPivotStyle;
    std::vector<TXc12Color> MruColors;
    TXc12Palette Palette;

    const TXc12Font& FontOf(int xf) const { return Fonts[XFs[xf].Font]; }
    const TXc12Fill& FillOf(int xf) const { return Fills[XFs[xf].Fill]; }
    const TXc12Border& BorderOf(int xf) const { return Borders[XFs[xf].Border]; }
    QString NumberFormatOf(int xf) const { return NumFmts.Value(XFs[xf].NumFmt); }

    /// Null for an index outside DXFs.
    const TXc12DXF* FindDXF(int index) const { return size_t(index) < DXFs.size() ? &DXFs[index] : nullptr; }

    /// The style of that name in any case, which is added when missing.
    TXc12CellStyle& AddOrGetStyle(const QString& name);

    int MakeCommentFont(bool bold);

    /// XFs are shared and never changed in place: take one's format, change that, and get the XF for the result.
    TXc12CellFormat BeginEdit(int xf) const;
    int EndEdit(int xf, const TXc12CellFormat& format);

    /// Whether the records that edits made have grown enough to look for unused ones.
    bool WantsRelease() const { return ReleasableCount() >= FNextRelease; }

    /// Releases the XFs that edits made and that `usedXFs` does not mark, then the fonts, number formats, fills and
    /// borders of edits that no XF refers to any more. Their slots serve the next edits. A font or mask that the file
    /// brought is never released.
    void ReleaseUnused(const std::vector<bool>& usedXFs);

private:
    int ReleasableCount() const {
        return std::max({XFs.ReleasableCount(), Fonts.ReleasableCount(), NumFmts.ReleasableCount()});
    }

    int FNextRelease = 1024;
};
