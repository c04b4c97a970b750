#include "richtext/doc/DocPictures.h"

#include "base/ByteWriter.h"
#include "base/Deflate.h"
#include "base/OfficeArtRecords.h"
#include "base/Rounding.h"
#include "platform/shapes/ShapeOutlines.h"
#include "richtext/doc/Sprms.h"
#include "richtext/model/Drawing.h"
#include "richtext/model/Picture.h"

#include <QCryptographicHash>
#include <numeric>

namespace {

enum TOption : uint16_t {
    Rotation = 0x4,
    TextBoxId = 0x80,
    ArtText = 0xC0,
    ArtFont = 0xC5,
    ArtFlags = 0xFF,
    FillOpacity = 0x182,
    TextFlow = 0x88,
    TextBooleans = 0xBF,
    CropTop = 0x100,
    CropBottom,
    CropLeft,
    CropRight,
    PictureNumber,
    TextLeft = 0x81,
    TextTop,
    TextRight,
    TextBottom,
    FillType = 0x180,
    FillColor = 0x181,
    FillBackColor = 0x183,
    FillAngle = 0x18B,
    FillFocus = 0x18C,
    FillToLeft = 0x18D,
    FillToTop,
    FillToRight,
    FillToBottom,
    FillShadeColors = 0x197,
    FillFlags = 0x1BF,
    LineColor = 0x1C0,
    LineWidth = 0x1CB,
    LineDashing = 0x1CE,
    LineStartArrowhead = 0x1D0,
    LineEndArrowhead,
    LineStartArrowWidth,
    LineStartArrowLength,
    LineEndArrowWidth,
    LineEndArrowLength,
    LineFlags = 0x1FF,
    AlignedAcross = 0x38F,
    AlignedAcrossFrom,
    AlignedDown,
    AlignedDownFrom
};

/// [MS-ODRAW] posh and posv: a shape at an offset, or aligned to an edge or the middle of what its place counts
/// from; and posrelh and posrelv, what that is.
enum class TShapeAlignment { Offset, Start, Middle, End };
enum class TShapeFrom { Margin, Page, Text };

constexpr int IdSize = 16;
constexpr int StoreEntrySize = 36;
constexpr int PictureHeaderSize = 68;
constexpr uint16_t ShapeMode = 0x64;
constexpr uint16_t LinkedShapeMode = 0x66;
constexpr int FullScale = 1000;
constexpr int64_t MaxMetafileSize = 64 << 20;

/// The options of a shape: those of its primary table, then those that only its tertiary table holds, such as the
/// alignment that Word keeps there.
std::map<uint16_t, int32_t> OptionsOf(const TByteReader& shape) {
    constexpr uint16_t IdMask = 0x3FFF;
    constexpr int OptionSize = 6;
    std::map<uint16_t, int32_t> options;
    for (const TFbt kind : {TFbt::Opt, TFbt::TertiaryOpt}) {
        TMSORecordView table = FindMSORecord(shape, kind);
        for (int i = 0; i < table.Instance() && table.Body.Remaining() >= OptionSize; ++i) {
            const uint16_t id = table.Body.U16() & IdMask;
            options.try_emplace(id, table.Body.I32());
        }
    }
    return options;
}

/// An option whose value is the length of its data, which follows the table of options.
constexpr uint16_t IsComplex = 0x8000;

/// The data of a shape's complex option `wanted`; empty where it has none. The complex options' data follows their
/// table, in their order.
TBytes ComplexData(const TByteReader& shape, uint16_t wanted) {
    constexpr uint16_t IdMask = 0x3FFF;
    constexpr int OptionSize = 6;
    TMSORecordView table = FindMSORecord(shape, TFbt::Opt);
    TByteReader entries = table.Body;
    const int count = std::min<int>(table.Instance(), int(entries.Remaining() / OptionSize));
    TByteReader data = entries;
    data.Skip(uint64_t(count) * OptionSize);
    for (int i = 0; i < count; ++i) {
        const uint16_t id = entries.U16();
        const uint32_t length = entries.U32();
        if (!(id & IsComplex))
            continue;
        if (length > data.Remaining())
            return {};
        const TBytes bytes = data.Bytes(length);
        if ((id & IdMask) == wanted)
            return bytes;
    }
    return {};
}

/// The text of a shape's complex option `wanted`, a string of UTF-16 that may end in a 0.
QString ComplexText(const TByteReader& shape, uint16_t wanted) {
    const TBytes bytes = ComplexData(shape, wanted);
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data()), qsizetype(bytes.size() / 2));
    return text.left(text.indexOf(u'\0'));
}

std::shared_ptr<const TStoryPicture> Cropped(const std::shared_ptr<const TStoryPicture>& picture,
                                             std::map<uint16_t, int32_t> options) {
    constexpr double Whole = 65536;
    const QMarginsF crop =
        QMarginsF(options[CropLeft], options[CropTop], options[CropRight], options[CropBottom]) / Whole;
    return !picture || crop.isNull() ? picture : std::make_shared<TStoryPicture>(picture->Data(), crop);
}

std::shared_ptr<const TStoryPicture> ReadBlip(TMSORecordView blip) {
    constexpr int MetafileMeasuresSize = 32;
    blip.Body.Skip(IdSize * (1 + (blip.Instance() & 1)));
    if (blip.FBT > TFbt::PictBlip) {
        blip.Body.Skip(1);
        const QByteArray data = ToByteArray(blip.Body.Rest());
        return blip.FBT == TFbt::DibBlip ? TStoryPicture::FromDib(data) : std::make_shared<TStoryPicture>(data);
    }
    blip.Body.Skip(MetafileMeasuresSize);
    const bool isDeflated = blip.Body.Bytes(2)[0] == 0;
    const TBytes data = blip.Body.Rest();
    return std::make_shared<TStoryPicture>(isDeflated ? Inflate(data, TDeflateWrapper::Zlib, MaxMetafileSize)
                                                      : ToByteArray(data));
}

/// An entry holds its picture, or else says where in the main stream it is.
std::shared_ptr<const TStoryPicture> ReadStoreEntry(const TMSORecordView& entry, TBytes mainStream) {
    if (entry.FBT >= TFbt::FirstBlip)
        return ReadBlip(entry);
    TByteReader in = entry.Body.At(StoreEntrySize + entry.Body.At(33).U8());
    if (in.AtEnd())
        in = TByteReader(mainStream).At(entry.Body.At(28).U32());
    return ReadBlip(ReadMSORecord(in));
}

QByteArray Record(int version, int instance, TFbt type, const QByteArray& content) {
    return TByteWriter().U16(version | instance << 4).U16(uint16_t(type)).U32(content.size()).Bytes(content).Take();
}

/// The picture's entry of a store. Where a main stream is given, the blip goes there and the entry says where, as
/// Word keeps the pictures of its drawings; otherwise the entry holds it.
QByteArray StoreEntryOf(const TStoryPicture& picture, QSize size, TByteWriter* mainStream = nullptr) {
    // By TPictureKind.
    constexpr struct {
        uint8_t Type;
        uint16_t Instance;
    } Kinds[] = {{6, 0x6E0}, {5, 0x46A}, {2, 0x3D4}, {3, 0x216}};
    const auto& kind = Kinds[int(picture.Kind())];
    const QByteArray data = picture.BareData();
    const QByteArray id = QCryptographicHash::hash(data, QCryptographicHash::Md4);
    TByteWriter content;
    content.Bytes(id);
    if (picture.IsMetafile()) {
        const QByteArray deflated = Deflate(AsBytes(data), TDeflateWrapper::Zlib);
        content.U32(data.size()).I32(0).I32(0).I32(size.width()).I32(size.height());
        content.I32(size.width() * EmuPerTwip).I32(size.height() * EmuPerTwip);
        content.U32(deflated.size()).U8(0).U8(0xFE).Bytes(deflated);
    } else {
        content.U8(0xFF).Bytes(data);
    }
    const QByteArray blip = Record(0, kind.Instance, TFbt(uint16_t(TFbt::FirstBlip) + kind.Type), content.Data());
    const uint32_t delay = mainStream ? uint32_t(mainStream->Size()) : 0;
    if (mainStream)
        mainStream->Bytes(blip);
    TByteWriter entry;
    entry.U8(kind.Type).U8(kind.Type).Bytes(id).U16(0xFF).U32(blip.size()).U32(1).U32(delay).U32(0);
    if (!mainStream)
        entry.Bytes(blip);
    return Record(2, kind.Type, TFbt::Bse, entry.Data());
}

/// [MS-ODRAW] 2.3.8.38 and 2.3.7.43: a flag of the boolean options counts only where the bit 16 places above it
/// is set, and is on by default.
bool IsOn(const std::map<uint16_t, int32_t>& options, TOption flags, int bit) {
    const auto found = options.find(flags);
    return found == options.end() || !(found->second >> (bit + 16) & 1) || (found->second >> bit & 1);
}

/// A colour of the shape's own; one from a scheme or from another property is taken as the default.
QColor OptionColor(const std::map<uint16_t, int32_t>& options, TOption option, QColor fallback) {
    const auto found = options.find(option);
    return found == options.end() || uint32_t(found->second) >> 24 ? fallback : FromColorRef(uint32_t(found->second));
}

/// [MS-ODRAW] fillType and the options after it: a shape's gradient, from its fill colour to its back colour or
/// through the stops of fillShadeColors (an array of a colour and a place in 65536ths each), along its angle (in
/// 65536ths of a degree), or out from the rectangle of fillToLeft to fillToBottom (in 65536ths of the frame).
TGradientFill GradientOf(const TByteReader& shape, const std::map<uint16_t, int32_t>& options) {
    // MSOFILLTYPE: linear from 4, out from a focus at 5 and 6, linear again at 7.
    constexpr int Shade = 4, ShadeScale = 7;
    constexpr double Whole = 65536;
    const auto option = [&](TOption id, int fallback) {
        const auto found = options.find(id);
        return found == options.end() ? fallback : found->second;
    };
    const int kind = option(FillType, 0);
    if (kind < Shade || kind > ShadeScale)
        return {};
    std::vector<std::pair<double, QColor>> stops;
    TByteReader colors(ComplexData(shape, FillShadeColors));
    constexpr int StopSize = 8;
    if (colors.Remaining() >= 6) {
        const uint16_t count = colors.U16();
        colors.Skip(2);
        if (colors.U16() == StopSize)
            for (uint16_t i = 0; i < count && colors.Remaining() >= StopSize; ++i) {
                const uint32_t color = colors.U32();
                const double at = colors.I32() / Whole;
                // A colour of a scheme or of another property is not told here.
                if (!(color >> 24))
                    stops.emplace_back(at, FromColorRef(color));
            }
    }
    if (stops.size() < 2)
        stops = {{0, OptionColor(options, FillColor, Qt::white)}, {1, OptionColor(options, FillBackColor, Qt::white)}};
    const double focus = option(FillFocus, 0);
    if (kind == Shade || kind == ShadeScale)
        return OfficeLinearGradient(std::move(stops), option(FillAngle, 0) / Whole, focus);
    // Out from the focus, where the back colour lies unless the focus turns it round.
    TGradientFill gradient = OfficeLinearGradient(std::move(stops), 0, 0);
    if (std::abs(focus) <= 50)
        for (auto& stop : gradient.Stops)
            stop.first = 1 - stop.first;
    std::ranges::stable_sort(gradient.Stops, {}, &std::pair<double, QColor>::first);
    gradient.Kind = TGradientFill::TKind::Rectangle;
    const auto share = [&](TOption id) { return std::clamp(option(id, 0) / Whole, 0.0, 1.0); };
    const double left = share(FillToLeft), top = share(FillToTop);
    gradient.Focus =
        QRectF(left, top, std::max(share(FillToRight) - left, 0.0), std::max(share(FillToBottom) - top, 0.0));
    return gradient;
}

/// [MS-ODRAW] RECT: a shape's frame in its group, or a group's coordinates.
std::optional<QRectF> FrameOf(TMSORecordView rect) {
    if (rect.Body.Remaining() < 16)
        return std::nullopt;
    const double left = rect.Body.I32();
    const double top = rect.Body.I32();
    const double right = rect.Body.I32();
    const double bottom = rect.Body.I32();
    return QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
}

/// A rectangle or a text box, whose outline and fill the box of its text can show.
bool IsRectangle(uint16_t shapeType) {
    constexpr uint16_t Rectangle = 1;
    constexpr uint16_t TextBox = 202;
    return shapeType == Rectangle || shapeType == TextBox;
}

} // namespace

TDocShape ReadInlinePicture(TBytes dataStream, uint32_t offset) {
    const TByteReader stream(dataStream);
    TByteReader in = stream.Slice(offset, stream.At(offset).U32());
    const uint16_t mode = in.At(6).U16();
    TByteReader measures = in.At(28);
    const QSizeF goal = {double(measures.I16()), double(measures.I16())};
    const QSizeF scale = QSizeF{double(measures.U16()), double(measures.U16())} / FullScale;
    const QMarginsF cut = {double(measures.I16()), double(measures.I16()), double(measures.I16()),
                           double(measures.I16())};
    const QSizeF shown = goal.shrunkBy(cut);
    TDocShape shape = {nullptr, {Round(shown.width() * scale.width()), Round(shown.height() * scale.height())}};
    in.Seek(in.At(4).U16());
    if (mode != ShapeMode && mode != LinkedShapeMode) {
        shape.Picture = std::make_shared<TStoryPicture>(ToByteArray(in.Rest()));
        return shape;
    }
    if (mode == LinkedShapeMode)
        in.Skip(in.U8());
    const TMSORecordView container = ReadMSORecord(in);
    if (!in.AtEnd())
        shape.Picture = Cropped(ReadStoreEntry(ReadMSORecord(in), {}), OptionsOf(container.Body));
    return shape;
}

TDocShape ReadObjectPreview(const TObjectPreview& preview) {
    // The header holds the size that the picture is shown at, in twips, and its scale in thousandths; the metafile
    // follows the mapping mode and extents of its own header.
    constexpr int MetafileHeaderSize = 8;
    TByteReader in = TByteReader(AsBytes(preview.Header)).At(20);
    const QSizeF goal = {double(in.I32()), double(in.I32())};
    in.Skip(16);
    const QSizeF scale = QSizeF{double(in.I32()), double(in.I32())} / FullScale;
    const QSizeF shown = {goal.width() * scale.width(), goal.height() * scale.height()};
    if (!(shown.width() > 0 && shown.height() > 0 && shown.width() <= MaxLength && shown.height() <= MaxLength))
        throw EFormatError("An embedded object's picture has no size");
    auto picture = std::make_shared<TStoryPicture>(
        ToByteArray(TByteReader(AsBytes(preview.Metafile)).At(MetafileHeaderSize).Rest()));
    if (picture->Kind() != TPictureKind::Wmf)
        throw EFormatError("An embedded object's picture is no Windows metafile");
    return {std::move(picture), {Round(shown.width()), Round(shown.height())}};
}

QByteArray WriteInlinePicture(const TStoryPicture& picture, QSize size) {
    constexpr int PictureFrame = 75;
    constexpr int ContainerVersion = 0xF;
    constexpr uint16_t RefersToPicture = 0x4000;
    constexpr uint32_t HasAnchorAndType = 0x0A00;
    const QByteArray shape =
        Record(ContainerVersion, 0, TFbt::SpContainer,
               Record(2, PictureFrame, TFbt::Sp, TByteWriter().U32(0x401).U32(HasAnchorAndType).Take()) +
                   Record(3, 1, TFbt::Opt, TByteWriter().U16(PictureNumber | RefersToPicture).U32(1).Take()) +
                   Record(0, 0, TFbt::ClientAnchor, TByteWriter().U32(0x80000000).Take())) +
        StoreEntryOf(picture, size);
    TByteWriter out;
    out.U32(PictureHeaderSize + shape.size()).U16(PictureHeaderSize).U16(ShapeMode).Fill(20);
    out.U16(size.width()).U16(size.height()).U16(FullScale).U16(FullScale);
    return out.Fill(PictureHeaderSize - out.Size()).Bytes(shape).Take();
}

QColor ReadDocBackground(const TDocFile& file) {
    constexpr uint32_t IsBackground = 0x0400;
    constexpr char MainDrawing = 0;
    TByteReader in(file.Table(TWordTable::Drawings));
    if (in.AtEnd())
        return {};
    ReadMSORecord(in);
    // Each drawing follows a byte that says whether it is that of the body or of the headers.
    while (!in.AtEnd()) {
        const bool isMain = in.U8() == MainDrawing;
        const TMSORecordView drawing = ReadMSORecord(in);
        if (!isMain)
            continue;
        for (const TMSORecordView& record : ReadMSORecords(drawing.Body)) {
            if (record.FBT != TFbt::SpContainer)
                continue;
            TByteReader identity = FindMSORecord(record.Body, TFbt::Sp).Body;
            if (identity.Remaining() < 8)
                continue;
            identity.Skip(4);
            if (!(identity.U32() & IsBackground))
                continue;
            const auto options = OptionsOf(record.Body);
            constexpr int FillBit = 4;
            return IsOn(options, FillFlags, FillBit) ? OptionColor(options, FillColor, Qt::white) : QColor();
        }
    }
    return {};
}

TDocDrawings::TDocDrawings(const TDocFile& file) : FFile(file) {
    const auto& lengths = file.Fib.StoryLengths;
    ReadAnchors(TWordTable::ShapeAnchors, 0);
    ReadAnchors(TWordTable::HeaderShapeAnchors, lengths[int(TWordStory::Main)] + lengths[int(TWordStory::Footnotes)]);
    if (!FAnchors.empty())
        ReadOptionalPart([&] { ReadContent(); });
}

void TDocDrawings::ReadAnchors(TWordTable table, uint32_t storyStart) {
    constexpr int AnchorSize = 26;
    constexpr uint16_t BelowText = 0x4000;
    const TPlex anchors(FFile.Table(table), AnchorSize);
    for (size_t i = 0; i < anchors.Count(); ++i) {
        TByteReader in = anchors.Entry(i);
        TAnchor& anchor = FAnchors[storyStart + anchors.Position(i)] = {in.U32()};
        const QPointF start = {double(in.I32()), double(in.I32())};
        const QPointF end = {double(in.I32()), double(in.I32())};
        anchor.Size = {Round(end.x() - start.x()), Round(end.y() - start.y())};
        // [MS-DOC] Spa: bx and by say what the place counts from, and wr how the text wraps around the shape.
        const uint16_t flags = in.U16();
        anchor.IsBehindText = flags & BelowText;
        constexpr TBoxPlace::TFrom Froms[] = {TBoxPlace::TFrom::Margin, TBoxPlace::TFrom::Page,
                                              TBoxPlace::TFrom::Anchor, TBoxPlace::TFrom::Anchor};
        constexpr int AboveAndBelow = 1;
        constexpr int NoWrapping = 3;
        anchor.IsOverText = (flags >> 5 & 0xF) == NoWrapping;
        anchor.IsBetweenText = (flags >> 5 & 0xF) == AboveAndBelow;
        const int sides = flags >> 9 & 0xF;
        anchor.TextSides = sides <= int(TTextSides::Larger) ? TTextSides(sides) : TTextSides::Both;
        anchor.Place = {QPoint(Round(std::clamp<double>(start.x(), -MaxLength, MaxLength)),
                               Round(std::clamp<double>(start.y(), -MaxLength, MaxLength))),
                        Froms[flags >> 1 & 3] == TBoxPlace::TFrom::Anchor ? TBoxPlace::TFrom::Margin
                                                                          : Froms[flags >> 1 & 3],
                        Froms[flags >> 3 & 3]};
    }
}

void TDocDrawings::ReadContent() {
    TByteReader in(FFile.Table(TWordTable::Drawings));
    int64_t budget = Limits::MaxInflatedSize;
    for (const TMSORecordView& entry :
         ReadMSORecords(FindMSORecord(ReadMSORecord(in).Body, TFbt::BStoreContainer).Body)) {
        auto& picture = FStore.emplace_back();
        if (budget > 0)
            ReadOptionalPart([&] { picture = ReadStoreEntry(entry, AsBytes(FFile.MainStream)); });
        budget -= picture ? picture->Data().size() : 0;
    }
    // Each drawing follows a byte that says whether it is that of the body or of the headers.
    while (!in.AtEnd()) {
        in.Skip(1);
        ReadGroup(FindMSORecord(ReadMSORecord(in).Body, TFbt::SpgrContainer).Body, std::nullopt, 0, {});
    }
}

void TDocDrawings::ReadGroup(TByteReader group, std::optional<uint32_t> owner, int depth, QTransform toAnchored) {
    bool isFirst = true;
    for (const TMSORecordView& record : ReadMSORecords(group)) {
        if (record.FBT == TFbt::SpgrContainer && depth < Limits::MaxNesting)
            ReadGroup(record.Body, owner, depth + 1, toAnchored);
        if (record.FBT != TFbt::SpContainer)
            continue;
        const TMSORecordView identity = FindMSORecord(record.Body, TFbt::Sp);
        const uint32_t id = TByteReader(identity.Body).U32();
        // The first shape of a group is the group itself, and only that is anchored. A member's frame is in its
        // group's coordinates, and a group's own in those of the group that holds it.
        const bool isGroup = std::exchange(isFirst, false) && depth > 0;
        const std::optional<QRectF> frame = FrameOf(FindMSORecord(record.Body, TFbt::ChildAnchor));
        const std::optional<QRectF> coordinates = FrameOf(FindMSORecord(record.Body, TFbt::Spgr));
        if (isGroup && !owner && coordinates)
            FGroupFrames[id] = *coordinates;
        else if (isGroup && frame && coordinates && !coordinates->isEmpty())
            toAnchored =
                QTransform::fromTranslate(-coordinates->left(), -coordinates->top()) *
                QTransform::fromScale(frame->width() / coordinates->width(), frame->height() / coordinates->height()) *
                QTransform::fromTranslate(frame->left(), frame->top()) * toAnchored;
        if (depth > 0 && !owner)
            owner = id;
        FZOrders.try_emplace(owner.value_or(id), int(FZOrders.size()));
        auto options = OptionsOf(record.Body);
        const size_t index = size_t(options[PictureNumber]) - 1;
        TDocShape& shape = FShapes[owner.value_or(id)].emplace_back(
            index < FStore.size() ? Cropped(FStore[index], options) : nullptr, QSize(), options[TextBoxId] >> 16);
        shape.TextBoxOrder = options[TextBoxId] & 0xFFFF;
        shape.IsGroup = isGroup;
        if (frame && depth > 0)
            shape.Frame = toAnchored.mapRect(*frame);
        constexpr uint16_t LineShape = 20;
        shape.IsLine = identity.Instance() == LineShape;
        // The edge of a box shows no heads: a line with them is drawn as a preset.
        const auto option = [&](TOption id, int fallback) {
            const auto found = options.find(id);
            return found == options.end() ? fallback : found->second;
        };
        shape.Start = BinaryLineEnd(option(LineStartArrowhead, 0), option(LineStartArrowWidth, 1),
                                    option(LineStartArrowLength, 1));
        shape.End =
            BinaryLineEnd(option(LineEndArrowhead, 0), option(LineEndArrowWidth, 1), option(LineEndArrowLength, 1));
        const bool hasHeads = shape.Start.Kind != TLineEnd::TKind::None || shape.End.Kind != TLineEnd::TKind::None;
        if (shape.IsLine && hasHeads && shape.TextBox <= 0 && !shape.Picture)
            shape.IsLine = false;
        // A rectangle without text or picture is drawn as its outline and fill alone.
        const bool isBare = shape.TextBox <= 0 && !shape.Picture && IsRectangle(identity.Instance());
        const bool hasBox = (shape.TextBox > 0 || isBare) && IsRectangle(identity.Instance());
        // [MS-ODRAW] 2.2.40: the shape's flags follow its identifier. A line runs from the top left corner of its
        // frame to the bottom right one, unless it is mirrored.
        constexpr uint32_t FlipsAcrossFlag = 0x40;
        constexpr uint32_t FlipsDownFlag = 0x80;
        const uint32_t persistent = TByteReader(identity.Body).At(4).U32();
        shape.FlipsAcross = persistent & FlipsAcrossFlag;
        shape.FlipsDown = persistent & FlipsDownFlag;
        // Another shape of a preset geometry without a picture is drawn, behind its text where it has a text box;
        // rotation is in 65536ths of a degree.
        if (!shape.Picture && !shape.IsLine && !IsRectangle(identity.Instance())) {
            shape.Preset = PresetOfShapeType(identity.Instance());
            shape.Rotation = options.contains(Rotation) ? options[Rotation] / 65536.0 : 0;
            // MSOLINEDASHING: solid, dashes, dots, dash and dot, dash and two dots, then these of other lengths.
            constexpr Qt::PenStyle Dashes[] = {Qt::SolidLine,      Qt::DashLine,    Qt::DotLine,       Qt::DashDotLine,
                                               Qt::DashDotDotLine, Qt::DotLine,     Qt::DashLine,      Qt::DashLine,
                                               Qt::DashDotLine,    Qt::DashDotLine, Qt::DashDotDotLine};
            const int dashing = options.contains(LineDashing) ? options[LineDashing] : 0;
            shape.Dash = dashing >= 0 && dashing < int(std::size(Dashes)) ? Dashes[dashing] : Qt::SolidLine;
        }
        if (hasBox || shape.IsLine || !shape.Preset.isEmpty()) {
            // Word's default line is black and three quarters of a point wide, and its default fill white.
            constexpr int DefaultLineWidth = 9525;
            constexpr int WidestLine = 20 * TwipsPerPoint * EmuPerTwip;
            constexpr int LineBit = 3;
            constexpr int FillBit = 4;
            const auto width = options.find(LineWidth);
            const int emus = width == options.end() ? DefaultLineWidth : std::clamp(width->second, 0, WidestLine);
            if (IsOn(options, LineFlags, LineBit) && emus > 0)
                shape.Outline = {std::max(emus / EmuPerTwip, 1), OptionColor(options, LineColor, Qt::black)};
            if ((hasBox || !shape.Preset.isEmpty()) && IsOn(options, FillFlags, FillBit)) {
                shape.Fill = OptionColor(options, FillColor, Qt::white);
                shape.Gradient = GradientOf(record.Body, options);
            }
        }
        // Inside and outside edges are taken as the left or top and the right or bottom.
        const auto aligned = [&](TOption option, Qt::Alignment start, Qt::Alignment middle, Qt::Alignment end) {
            const auto found = options.find(option);
            const int value = found == options.end() ? 0 : found->second;
            return value == int(TShapeAlignment::Start) || value == 4 ? start
                   : value == int(TShapeAlignment::Middle)            ? middle
                   : value == int(TShapeAlignment::End) || value == 5 ? end
                                                                      : Qt::Alignment();
        };
        shape.Alignment = aligned(AlignedAcross, Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight) |
                          aligned(AlignedDown, Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom);
        // MSOTXFL: across, top to bottom, bottom to top, top to bottom, across, top to bottom.
        const int flow = options.contains(TextFlow) ? options[TextFlow] : 0;
        // WordArt: its text fills the shape, filled as the shape is; the flags hold bold (bit 5) and italic (bit 4)
        // where the bits 16 above them say so.
        if (!shape.Picture && shape.TextBox <= 0) {
            shape.Text = ComplexText(record.Body, ArtText);
            if (!shape.Text.trimmed().isEmpty()) {
                shape.Font = ComplexText(record.Body, ArtFont);
                const uint32_t flags = uint32_t(option(ArtFlags, 0));
                shape.IsBold = (flags >> 21 & 1) && (flags >> 5 & 1);
                shape.IsItalic = (flags >> 20 & 1) && (flags >> 4 & 1);
                shape.Warp = TextWarpOfShapeType(identity.Instance()).value_or(TTextWarp::Plain);
                shape.Rotation = options.contains(Rotation) ? options[Rotation] / 65536.0 : 0;
                if (shape.Preset.isEmpty())
                    shape.Preset = QStringLiteral("rect");
                if (!shape.Fill.isValid())
                    shape.Fill = OptionColor(options, FillColor, Qt::white);
                if (options.contains(FillOpacity))
                    shape.Fill.setAlphaF(float(std::clamp(options[FillOpacity] / 65536.0, 0.0, 1.0)));
            }
        }
        // The insets of a text box's text, in EMU.
        int* const insets[] = {&shape.Insets.Left, &shape.Insets.Top, &shape.Insets.Right, &shape.Insets.Bottom};
        for (const TOption side : {TextLeft, TextTop, TextRight, TextBottom})
            if (options.contains(side))
                *insets[side - TextLeft] = std::clamp(options[side] / EmuPerTwip, 0, MaxLength);
        shape.Flow = flow == 2                             ? TTextFlow::Upward
                     : flow == 1 || flow == 3 || flow == 5 ? TTextFlow::Downward
                                                           : TTextFlow::Across;
    }
}

namespace {

/// The drawing of a shape without text or picture, or of the outline and fill of a text box, within `box`; empty for
/// one that shows nothing.
std::optional<TShapeDrawing> DrawingOf(const TDocShape& shape, const QRectF& box) {
    const bool hasLine = shape.Outline.Width > 0;
    if (box.isEmpty() && !(shape.IsLine && hasLine))
        return std::nullopt;
    if (!hasLine && !shape.Fill.isValid())
        return std::nullopt;
    if (shape.IsLine) {
        QPainterPath path;
        path.moveTo(shape.FlipsAcross ? box.right() : box.left(), shape.FlipsDown ? box.bottom() : box.top());
        path.lineTo(shape.FlipsAcross ? box.left() : box.right(), shape.FlipsDown ? box.top() : box.bottom());
        TShapeDrawing drawing;
        drawing.Size = box.size();
        drawing.Shapes.push_back({path, QColor(), shape.Outline.Color, double(shape.Outline.Width), shape.Dash});
        return drawing;
    }
    const QRectF own = {QPointF(), box.size()};
    TDrawnShape drawn = {ShapeOutline(shape.Preset.isEmpty() ? QStringLiteral("rect") : shape.Preset, own), shape.Fill,
                         hasLine ? shape.Outline.Color : QColor(), double(shape.Outline.Width), shape.Dash};
    drawn.Gradient = shape.Gradient;
    TShapeDrawing drawing =
        OneShapeDrawing(std::move(drawn), own.size(), shape.Rotation, shape.FlipsAcross, shape.FlipsDown);
    for (TDrawnShape& part : drawing.Shapes)
        part.Path.translate(box.topLeft());
    return drawing;
}

} // namespace

std::vector<TDocShape> TDocDrawings::At(uint32_t position) const {
    const auto anchor = FAnchors.find(position);
    const auto found = anchor == FAnchors.end() ? FShapes.end() : FShapes.find(anchor->second.Shape);
    if (found == FShapes.end())
        return {};
    std::vector<TDocShape> shapes = found->second;
    const QSize size = anchor->second.Size.boundedTo({MaxLength, MaxLength});
    const auto place = [&](TDocShape& shape) {
        shape.IsBehindText = anchor->second.IsBehindText;
        shape.IsOverText = anchor->second.IsOverText;
        shape.IsBetweenText = anchor->second.IsBetweenText;
        shape.TextSides = anchor->second.TextSides;
        shape.Place = anchor->second.Place;
        shape.Place.ZOrder = FZOrders.at(found->first);
    };
    const auto frame = FGroupFrames.find(found->first);
    if (shapes.size() > 1 && frame != FGroupFrames.end() && !frame->second.isEmpty() && !size.isEmpty()) {
        // A group: the shapes that it draws make one drawing of its size at its place, and the text boxes and
        // pictures of its members lie over that in boxes at their own places.
        const QTransform toTwips =
            QTransform::fromTranslate(-frame->second.left(), -frame->second.top()) *
            QTransform::fromScale(size.width() / frame->second.width(), size.height() / frame->second.height());
        TDocShape group = shapes.front();
        group.Picture = nullptr;
        group.TextBox = 0;
        group.Size = size;
        place(group);
        group.Place.Alignment = group.Alignment;
        TShapeDrawing drawing;
        drawing.Size = QSizeF(size);
        std::vector<TDocShape> members;
        for (TDocShape& shape : shapes) {
            if (shape.IsGroup)
                continue;
            // A line across or down has a frame of no height or width.
            const QRectF own = toTwips.mapRect(shape.Frame);
            const auto bounded = [](double value) { return std::clamp<double>(value, -MaxLength, MaxLength); };
            shape.Frame = QRectF(QPointF(bounded(own.left()), bounded(own.top())),
                                 QPointF(bounded(own.right()), bounded(own.bottom())));
            if (!shape.Picture)
                if (std::optional<TShapeDrawing> own = DrawingOf(shape, shape.Frame))
                    std::ranges::move(own->Shapes, std::back_inserter(drawing.Shapes));
            if (!shape.Picture && shape.TextBox <= 0)
                continue;
            const QRect box = shape.Frame.toRect();
            place(shape);
            shape.Size = box.size();
            shape.Place.Offset += box.topLeft();
            shape.Place.Alignment = {};
            shape.IsGroupMember = true;
            shape.Outline = {};
            shape.Fill = QColor();
            members.push_back(std::move(shape));
        }
        std::vector<TDocShape> result;
        if (!drawing.Shapes.empty()) {
            group.Picture = std::make_shared<TStoryPicture>(std::make_shared<const TShapeDrawing>(std::move(drawing)));
            result.push_back(std::move(group));
        }
        std::ranges::move(members, std::back_inserter(result));
        return result;
    }
    for (TDocShape& shape : shapes) {
        // The members of a group whose coordinates are unknown are not placed; each is shown no larger than the
        // group.
        const bool isMember = shapes.size() > 1 && shape.Picture;
        shape.Size = isMember ? shape.Picture->PixelSize().scaled(size, Qt::KeepAspectRatio) : size;
        shape.IsGroupMember = shapes.size() > 1;
        shape.Frame = {};
        place(shape);
        if (!isMember)
            shape.Place.Alignment = shape.Alignment;
        // A line across or down takes a box of some room.
        if (IsLineShape(shape.Preset))
            shape.Size = shape.Size.expandedTo({1, 1});
        if (!shape.Preset.isEmpty() && shape.TextBox <= 0 && shapes.size() == 1 && !shape.Size.isEmpty()) {
            TShapeDrawing drawing = DrawingOf(shape);
            // Turned WordArt reaches beyond its frame, and takes the room that it covers.
            if (!shape.Text.isEmpty()) {
                shape.Place.Offset += GrowToTextArt(drawing);
                shape.Size = drawing.Size.toSize();
            }
            shape.Picture = std::make_shared<TStoryPicture>(std::make_shared<const TShapeDrawing>(std::move(drawing)));
        }
    }
    return shapes;
}

TShapeDrawing DrawingOf(const TDocShape& shape) {
    const QRectF box = {QPointF(), QSizeF(shape.Size)};
    if (!shape.Text.isEmpty()) {
        TDrawnShape art = TextShape(shape.Text, shape.Font, shape.Fill, box.size());
        art.Bold = shape.IsBold;
        art.Italic = shape.IsItalic;
        art.Warp = shape.Warp;
        // Warped text fills the shape; plain text keeps its proportions.
        if (art.Warp == TTextWarp::Plain)
            FitTextFrame(art, box.size());
        return OneShapeDrawing(std::move(art), box.size(), shape.Rotation, shape.FlipsAcross, shape.FlipsDown);
    }
    TDrawnShape drawn = {ShapeOutline(shape.Preset, box),
                         shape.Fill,
                         shape.Outline.Color,
                         double(shape.Outline.Width),
                         shape.Dash,
                         shape.Start,
                         shape.End};
    drawn.Gradient = shape.Gradient;
    if (shape.Outline.Width <= 0)
        drawn.Line = QColor();
    if (IsLineShape(shape.Preset))
        drawn.Fill = QColor();
    return OneShapeDrawing(std::move(drawn), box.size(), shape.Rotation, shape.FlipsAcross, shape.FlipsDown);
}

TDocDrawingsOutput WriteTextBoxDrawings(const std::vector<TDocTextBox>& boxes, uint32_t textLength,
                                        const std::vector<TDocTextBox>& headerBoxes, uint32_t headersLength,
                                        TByteWriter& mainStream, QColor background) {
    constexpr int ContainerVersion = 0xF;
    constexpr uint16_t TextBoxShape = 202;
    constexpr uint32_t ClusterSize = 1024; ///< Shape identifiers of each drawing, from its number times this.
    constexpr uint32_t IsGroupAndTop = 0x005;
    constexpr uint32_t HasAnchorAndType = 0x0A00;
    constexpr uint32_t SetsFlag = 0x10000;
    constexpr int LineBit = 3;
    constexpr int FillBit = 4;
    // [MS-DOC] Spa: bx, by and wr.
    const auto edge = [](TBoxPlace::TFrom from) {
        return from == TBoxPlace::TFrom::Page ? 1 : from == TBoxPlace::TFrom::Anchor ? 2 : 0;
    };
    constexpr int AboveAndBelow = 1;
    constexpr int Square = 2;
    constexpr int NoWrapping = 3;
    constexpr uint16_t BelowText = 0x4000;

    constexpr uint16_t PictureShape = 75;
    constexpr uint16_t LineShape = 20;
    constexpr uint16_t RefersToPicture = 0x4000;

    QByteArray store;
    int storeCount = 0;
    // The main drawing's background shape follows its shapes.
    const uint32_t backgroundCount = background.isValid() ? 1 : 0;
    // Each drawing's shapes, and their anchors in its text.
    const auto drawingOf = [&](const std::vector<TDocTextBox>& boxes, uint32_t number) {
        const bool hasBackground = number == 1 && backgroundCount > 0;
        const uint32_t shapeCount = uint32_t(boxes.size()) + 1 + (hasBackground ? 1 : 0);
        const uint32_t firstId = number * ClusterSize;
        std::vector<size_t> order(boxes.size());
        std::iota(order.begin(), order.end(), 0);
        std::ranges::stable_sort(order, {}, [&](size_t index) { return boxes[index].Place.ZOrder; });
        // The group of all shapes comes first; later shapes lie over earlier ones.
        QByteArray shapes = Record(ContainerVersion, 0, TFbt::SpContainer,
                                   Record(1, 0, TFbt::Spgr, QByteArray(16, 0)) +
                                       Record(2, 0, TFbt::Sp, TByteWriter().U32(firstId).U32(IsGroupAndTop).Take()));
        for (const size_t index : order) {
            const TDocTextBox& box = boxes[index];
            TByteWriter options;
            int count = 0;
            const auto option = [&](TOption id, uint32_t value) {
                options.U16(id).U32(value);
                ++count;
            };
            uint16_t type = TextBoxShape;
            // The data of complex options follows their table, in their order.
            QByteArray complex;
            const auto complexText = [&](TOption id, const QString& text) {
                const QByteArray data = TByteWriter().Utf16(text).U16(0).Take();
                options.U16(uint16_t(id | IsComplex)).U32(uint32_t(data.size()));
                ++count;
                complex += data;
            };
            if (box.Art) {
                // WordArt: its text fills the middle of the bounds, turned as its frame is.
                constexpr double Whole = 65536;
                type = uint16_t(PlainTextShapeType + int(box.Art->Warp));
                const QColor fill = box.Art->Fill.isValid() ? box.Art->Fill : QColor(Qt::black);
                option(Rotation, uint32_t(std::lround(TextArtFrame(*box.Art).Degrees * Whole)));
                complexText(ArtText, box.Art->Text);
                complexText(ArtFont, box.Art->Font);
                // The text effect is on (bit 14) and stretched to the shape (bit 10); bold and italic follow.
                constexpr uint32_t IsOnAndStretched = 1u << 14 | 1u << 10;
                option(ArtFlags, (IsOnAndStretched | 3u << 4) << 16 | IsOnAndStretched | uint32_t(box.Art->Bold) << 5 |
                                     uint32_t(box.Art->Italic) << 4);
                option(FillColor, ToColorRef(fill));
                option(FillOpacity, uint32_t(std::lround(fill.alphaF() * Whole)));
                option(FillFlags, (SetsFlag | 1) << FillBit);
                option(LineFlags, SetsFlag << LineBit);
            } else if (box.Picture) {
                type = PictureShape;
                store += StoreEntryOf(*box.Picture, box.Bounds.size(), &mainStream);
                option(TOption(PictureNumber | RefersToPicture), ++storeCount);
            } else if (box.IsLine) {
                type = LineShape;
            } else {
                // The insets of a text box's text, in EMU. A box of no height grows with its text.
                constexpr uint32_t FitsShapeToText = 0x00020002;
                option(TextBoxId, uint32_t(box.TextBox) << 16);
                const int insets[] = {box.Insets.Left, box.Insets.Top, box.Insets.Right, box.Insets.Bottom};
                for (const TOption side : {TextLeft, TextTop, TextRight, TextBottom})
                    option(side, uint32_t(std::clamp(insets[side - TextLeft], 0, MaxLength)) * EmuPerTwip);
                if (box.Bounds.height() <= 0)
                    option(TextBooleans, FitsShapeToText);
                // MSOTXFL: top to bottom, or bottom to top.
                if (box.Flow != TTextFlow::Across)
                    option(TextFlow, box.Flow == TTextFlow::Upward ? 2 : 1);
            }
            if (box.Fill.isValid())
                option(FillColor, ToColorRef(box.Fill));
            if (!box.Art)
                option(FillFlags, (SetsFlag | (box.Fill.isValid() ? 1 : 0)) << FillBit);
            if (box.Outline.Width > 0) {
                option(LineColor, ToColorRef(box.Outline.Color.isValid() ? box.Outline.Color : QColor(Qt::black)));
                option(LineWidth, uint32_t(box.Outline.Width) * EmuPerTwip);
            }
            if (!box.Art)
                option(LineFlags, (SetsFlag | (box.Outline.Width > 0 ? 1 : 0)) << LineBit);
            // The alignment, where the box has one, beside the place that it gives on the first section's paper.
            const auto from = [](TBoxPlace::TFrom from) {
                return uint32_t(from == TBoxPlace::TFrom::Page     ? TShapeFrom::Page
                                : from == TBoxPlace::TFrom::Anchor ? TShapeFrom::Text
                                                                   : TShapeFrom::Margin);
            };
            TByteWriter tertiary;
            int tertiaryCount = 0;
            const auto tertiaryOption = [&](TOption id, uint32_t value) {
                tertiary.U16(id).U32(value);
                ++tertiaryCount;
            };
            const Qt::Alignment alignment = box.Place.Alignment;
            if (const Qt::Alignment across = alignment & Qt::AlignHorizontal_Mask) {
                tertiaryOption(AlignedAcross, uint32_t(across & Qt::AlignHCenter ? TShapeAlignment::Middle
                                                       : across & Qt::AlignRight ? TShapeAlignment::End
                                                                                 : TShapeAlignment::Start));
                tertiaryOption(AlignedAcrossFrom, from(box.Place.Across));
            }
            if (const Qt::Alignment down = alignment & Qt::AlignVertical_Mask) {
                tertiaryOption(AlignedDown, uint32_t(down & Qt::AlignVCenter  ? TShapeAlignment::Middle
                                                     : down & Qt::AlignBottom ? TShapeAlignment::End
                                                                              : TShapeAlignment::Start));
                tertiaryOption(AlignedDownFrom, from(box.Place.Down));
            }
            QByteArray records =
                Record(2, type, TFbt::Sp, TByteWriter().U32(firstId + 1 + index).U32(HasAnchorAndType).Take()) +
                Record(3, count, TFbt::Opt, options.Take() + complex) +
                (tertiaryCount > 0 ? Record(3, tertiaryCount, TFbt::TertiaryOpt, tertiary.Take()) : QByteArray()) +
                Record(0, 0, TFbt::ClientAnchor, QByteArray(4, 0)) +
                Record(0, 0, TFbt::ClientData, TByteWriter().U32(1).Take());
            if (box.TextBox > 0)
                records += Record(0, 0, TFbt::ClientTextbox, TByteWriter().U32(uint32_t(box.TextBox) << 16).Take());
            shapes += Record(ContainerVersion, 0, TFbt::SpContainer, records);
        }
        QByteArray backgroundShape;
        if (hasBackground) {
            // [MS-ODRAW] OfficeArtFSP: a rectangle that is the background, filled and not outlined.
            constexpr uint16_t RectangleShape = 1;
            constexpr uint32_t IsBackground = 0x0400;
            const QByteArray options = TByteWriter()
                                           .U16(FillColor)
                                           .U32(ToColorRef(background))
                                           .U16(FillFlags)
                                           .U32((SetsFlag | 1) << FillBit)
                                           .U16(LineFlags)
                                           .U32(SetsFlag << LineBit)
                                           .Take();
            backgroundShape =
                Record(ContainerVersion, 0, TFbt::SpContainer,
                       Record(2, RectangleShape, TFbt::Sp,
                              TByteWriter().U32(firstId + shapeCount - 1).U32(HasAnchorAndType | IsBackground).Take()) +
                           Record(3, 3, TFbt::Opt, options));
        }
        return Record(ContainerVersion, 0, TFbt::DgContainer,
                      Record(0, number, TFbt::Dg, TByteWriter().U32(shapeCount).U32(firstId + shapeCount - 1).Take()) +
                          Record(ContainerVersion, 0, TFbt::SpgrContainer, shapes) + backgroundShape);
    };
    const auto anchorsOf = [&](const std::vector<TDocTextBox>& boxes, uint32_t textLength, uint32_t number) {
        TByteWriter positions;
        TByteWriter anchors;
        for (size_t index = 0; index < boxes.size(); ++index) {
            const TDocTextBox& box = boxes[index];
            positions.U32(box.Position);
            const bool wraps = box.Float == TFloat::Left || box.Float == TFloat::Right;
            const int wrapping = !wraps ? NoWrapping : box.Place.IsBetweenText ? AboveAndBelow : Square;
            const uint16_t flags = uint16_t(edge(box.Place.Across) << 1 | edge(box.Place.Down) << 3 | wrapping << 5 |
                                            (box.Float == TFloat::Under ? BelowText : 0));
            anchors.U32(number * ClusterSize + 1 + index).I32(box.Bounds.left()).I32(box.Bounds.top());
            anchors.I32(box.Bounds.left() + box.Bounds.width()).I32(box.Bounds.top() + box.Bounds.height());
            anchors.U16(flags).U32(0);
        }
        return positions.U32(textLength).Take() + anchors.Take();
    };
    constexpr char MainDrawing = 0;
    constexpr char HeaderDrawing = 1;
    QByteArray drawings = MainDrawing + drawingOf(boxes, 1);
    if (!headerBoxes.empty())
        drawings += HeaderDrawing + drawingOf(headerBoxes, 2);
    // The drawing group: the next free identifier, the clusters and counts of shapes and drawings, and each
    // drawing's cluster.
    const int drawingCount = headerBoxes.empty() ? 1 : 2;
    const uint32_t mainCount = uint32_t(boxes.size()) + 1 + backgroundCount;
    const uint32_t shapeCount = mainCount + uint32_t(headerBoxes.empty() ? 0 : headerBoxes.size() + 1);
    TByteWriter clusters;
    clusters.U32(drawingCount * ClusterSize + (headerBoxes.empty() ? mainCount : uint32_t(headerBoxes.size()) + 1));
    clusters.U32(drawingCount + 1).U32(shapeCount).U32(drawingCount);
    clusters.U32(1).U32(mainCount);
    if (!headerBoxes.empty())
        clusters.U32(2).U32(headerBoxes.size() + 1);
    const QByteArray group = Record(
        ContainerVersion, 0, TFbt::DggContainer,
        Record(0, 0, TFbt::Dgg, clusters.Take()) +
            (storeCount > 0 ? Record(ContainerVersion, storeCount, TFbt::BStoreContainer, store) : QByteArray()));
    return {group + drawings, anchorsOf(boxes, textLength, 1),
            headerBoxes.empty() ? QByteArray() : anchorsOf(headerBoxes, headersLength, 2)};
}
