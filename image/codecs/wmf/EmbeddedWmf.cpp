#include "image/codecs/wmf/EmbeddedWmf.h"

#include "base/ByteReader.h"
#include "image/codecs/wmf/EmfPlusRecords.h"
#include "image/codecs/wmf/EmfRecords.h"

#include <map>

namespace {

using namespace EmfPlusRecord;

// [MS-EMF] 2.3.3: a comment record holds a size, an identifier and the data.
constexpr uint32_t CommentRecord = EmfRecord::Comment;
constexpr uint32_t EndOfFileRecord = EmfRecord::EndOfFile;

struct TScan {
    std::map<int, TBytes> Metafiles; ///< The Windows metafiles among the objects, by their numbers.
    std::optional<int> Drawn;        ///< The one image that is drawn.
    bool DrawsOtherwise = false;
};

void ScanPlusRecords(TByteReader in, TScan& scan) {
    ForEachRecord(in, [&](uint16_t type, uint16_t flags, TByteReader data) {
        if (type == Object && (flags >> 8 & 0x7F) == ImageObject && !(flags & ContinuedObject) && data.Size() >= 16) {
            data.Skip(4); // The graphics version.
            const uint32_t imageType = data.U32();
            const uint32_t metafileType = data.U32();
            data.Skip(4); // The metafile's size, which GDI+ gives without the placeable header.
            const bool isWmf = metafileType == WmfMetafile || metafileType == PlaceableWmfMetafile;
            if (imageType == MetafileImage && isWmf)
                scan.Metafiles[flags & 0xFF] = data.Rest();
        } else if (type == DrawImage || type == DrawImagePoints) {
            scan.DrawsOtherwise |= scan.Drawn.has_value();
            scan.Drawn = flags & 0xFF;
        } else if (type >= Clear && type <= DrawString) {
            scan.DrawsOtherwise = true;
        }
    });
}

} // namespace

std::optional<TBytes> EmbeddedWindowsMetafile(TBytes emf) {
    TScan scan;
    try {
        TByteReader in(emf);
        while (in.Remaining() >= 8) {
            const uint32_t type = in.U32();
            const uint32_t size = in.U32();
            if (size < 8 || size - 8 > in.Remaining() || type == EndOfFileRecord)
                break;
            TByteReader record = in.Sub(size - 8);
            if (type == CommentRecord && record.Remaining() >= 8) {
                const uint32_t dataSize = record.U32();
                if (StartsWith(record.Data().subspan(record.Position()), "EMF+") && dataSize <= record.Remaining()) {
                    TByteReader data = record.Sub(dataSize);
                    data.Skip(4);
                    ScanPlusRecords(data, scan);
                }
            }
        }
    } catch (const EFormatError&) {
        return std::nullopt;
    }
    if (!scan.Drawn || scan.DrawsOtherwise || !scan.Metafiles.contains(*scan.Drawn))
        return std::nullopt;
    return scan.Metafiles.at(*scan.Drawn);
}
