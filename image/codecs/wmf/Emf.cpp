#include "image/codecs/wmf/Emf.h"

#include "image/codecs/wmf/EmfPlayer.h"

#include <QScopeGuard>

namespace {

using namespace EmfPlay;
using namespace EmfRecord;

/// The longest side of a picture whose bounds say nothing, in pixels.
constexpr int MaxUnboundedSide = 1024;

bool IsRecordAt(TBytes emf, size_t position) {
    if (position > emf.size() || emf.size() - position < 8)
        return false;
    TByteReader in = TByteReader(emf).At(position);
    const uint32_t type = in.U32();
    const uint32_t size = in.U32();
    return type >= 1 && type <= LastRecord && size >= 8 && size % 4 == 0 && size <= emf.size() - position;
}

/// Whether records follow each other from the position on: the end of the file, or a good number of them.
bool RecordsFollowAt(TBytes emf, size_t position) {
    constexpr int EnoughRecords = 16;
    for (int count = 0; count < EnoughRecords && position != emf.size(); ++count) {
        if (!IsRecordAt(emf, position))
            return false;
        TByteReader in = TByteReader(emf).At(position);
        const uint32_t type = in.U32();
        position += in.U32();
        if (type == EndOfFile)
            return true;
    }
    return true;
}

/// Where the records go on after a comment whose end is not followed by one: some writers hold a Windows metafile in
/// a comment that is shorter than the metafile.
std::optional<size_t> RecordsAfterOverrunComment(TBytes emf, size_t end) {
    constexpr size_t SearchedSize = 1 << 16;
    for (size_t position = end + 4; position <= emf.size() && position - end <= SearchedSize; position += 4)
        if (RecordsFollowAt(emf, position))
            return position;
    return std::nullopt;
}

} // namespace

namespace EmfPlay {

QByteArray EmfToSvgOfDevice(TBytes data, QRectF& deviceArea, bool* isIncomplete, QSizeF drawnSize,
                            const std::function<void(size_t played)>& onRecords) {
    // A metafile may hold metafiles as its pictures, and they others.
    constexpr int MostNested = 4;
    static thread_local int nesting = 0;
    if (nesting >= MostNested)
        throw EFormatError("The metafile holds too many metafiles in each other.");
    ++nesting;
    const auto leave = qScopeGuard([] { --nesting; });
    TByteReader header(data);
    if (data.size() < 88 || header.U32() != Header)
        throw EFormatError("The file is not an enhanced metafile.");
    // The bounds in device units at 8, the frame in hundredths of a millimetre at 24, the reference device in pixels
    // at 72 and in millimetres at 80.
    header.Seek(8);
    const auto corners = [&] {
        const QPointF topLeft{double(header.I32()), double(header.I32())};
        return QRectF(topLeft, QPointF{double(header.I32()), double(header.I32())});
    };
    const QRectF bounds = corners();
    const QRectF frame = corners();
    header.Seek(72);
    const double devicePixels = header.I32();
    header.Skip(4);
    const double deviceMillimetres = header.I32();
    const double pixelsPerMillimetre =
        devicePixels > 0 && deviceMillimetres > 0 ? devicePixels / deviceMillimetres : 96 / 25.4;
    constexpr double Limit = 1 << 20;
    const QRectF farthest(-Limit, -Limit, 2 * Limit, 2 * Limit);
    QRectF picture = bounds;
    if (!(bounds.width() > 0 && bounds.height() > 0 && farthest.contains(bounds))) {
        const QRectF framed(frame.topLeft() * pixelsPerMillimetre / 100,
                            frame.bottomRight() * pixelsPerMillimetre / 100);
        picture = framed.width() > 0 && framed.height() > 0 && farthest.contains(framed)
                      ? framed
                      : QRectF(0, 0, MaxUnboundedSide, MaxUnboundedSide);
    }
    QTransform device = QTransform::fromTranslate(-std::round(picture.x()), -std::round(picture.y()));
    deviceArea = QRectF(std::round(picture.x()), std::round(picture.y()), picture.width(), picture.height());
    if (drawnSize.width() >= 1 && drawnSize.height() >= 1 && drawnSize.width() <= Limit &&
        drawnSize.height() <= Limit) {
        device *= QTransform::fromScale(drawnSize.width() / picture.width(), drawnSize.height() / picture.height());
        picture.setSize(drawnSize);
    }
    const QSize size(std::max(int(std::lround(picture.width())), 1), std::max(int(std::lround(picture.height())), 1));
    TEmfPlayer player(size, device, pixelsPerMillimetre);
    size_t position = 0;
    bool hasEnd = false;
    constexpr int RecordsPerReport = 32;
    int played = 0;
    while (data.size() - position >= 8) {
        TByteReader in = TByteReader(data).At(position);
        const uint32_t type = in.U32();
        const uint32_t recordSize = in.U32();
        if (recordSize < 8 || recordSize % 4 != 0 || recordSize > data.size() - position)
            break;
        const TBytes record = data.subspan(position, recordSize);
        position += recordSize;
        if (type == EndOfFile) {
            hasEnd = true;
            break;
        }
        // Some writers hold a Windows metafile in a comment that is shorter than the metafile; the records go on
        // after the metafile's end.
        if (type == Comment && !RecordsFollowAt(data, position)) {
            if (const std::optional<size_t> next = RecordsAfterOverrunComment(data, position))
                position = *next;
            continue;
        }
        // The reader starts after the type and the size, and its places count from the record's start.
        TByteReader fields(record);
        fields.Skip(8);
        player.Play(type, fields);
        if (onRecords && ++played % RecordsPerReport == 0)
            onRecords(position);
    }
    // A record cut short that would delete an object or end the file loses nothing of the picture.
    const uint32_t cutType = data.size() - position >= 4 ? TByteReader(data).At(position).U32() : 0;
    const bool isCut = !hasEnd && position != data.size() && cutType != DeleteObject && cutType != EndOfFile;
    if (isCut && player.IsBlank())
        throw EFormatError("The file is damaged: its data ends too early.");
    if (isIncomplete)
        *isIncomplete = isCut;
    return player.Finish();
}

} // namespace EmfPlay

QByteArray EmfToSvg(TBytes data, bool* isIncomplete, QSizeF drawnSize,
                    const std::function<void(size_t played)>& onRecords) {
    QRectF device;
    return EmfToSvgOfDevice(data, device, isIncomplete, drawnSize, onRecords);
}
