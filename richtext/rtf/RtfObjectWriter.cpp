#include "richtext/rtf/RtfOutput.h"

#include "base/CompoundFile.h"
#include "base/Errors.h"
#include "richtext/model/Picture.h"

// The pictures of an RTF document and its embedded objects, each with its data.

namespace {

constexpr const char* PictureKinds[] = {"pngblip", "jpegblip", "emfblip", "wmetafile8"};

} // namespace

/// An embedded object up to its preview picture, which its result group holds. Its data is an object of the
/// older form: its header, with the class's name and no topic or item, then the storage's bytes as its native
/// data, and an empty presentation.
void TRtfOutput::WriteObjectStart(const TObjectStorage& object, QSize size) {
    constexpr int BytesPerLine = 64;
    constexpr uint32_t Version = 0x0501;
    constexpr uint32_t Embedded = 2;
    QByteArray data;
    const auto add = [&](uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            data += char(value >> shift & 0xFF);
    };
    const QByteArray className = object.ClassName.toLatin1() + '\0';
    // An object of the older kind, as a packaged file, is its own native data, which its storage wraps.
    QByteArray native = object.Storage;
    try {
        const TCompoundFile file(AsBytes(object.Storage));
        if (const TCompoundEntry* older = file.Root().Find(u"\x01Ole10Native");
            older && !older->IsStorage && object.ClassName == u"Package")
            native = file.Read(*older).mid(4);
    } catch (const EFormatError&) {
    }
    add(Version);
    add(Embedded);
    add(uint32_t(className.size()));
    data += className;
    add(0);
    add(0);
    add(uint32_t(native.size()));
    data += native;
    add(Version);
    add(0);
    FOut += "{\\object\\objemb{\\*\\objclass ";
    Text(object.ClassName);
    FOut += '}';
    Word("objw", size.width());
    Word("objh", size.height());
    FOut += "{\\*\\objdata";
    for (qsizetype done = 0; done < data.size(); done += BytesPerLine)
        FOut += '\n' + data.mid(done, BytesPerLine).toHex();
    FOut += "}{\\result ";
}

void TRtfOutput::WritePicture(const TStoryPicture& picture, QSize size) {
    constexpr int BytesPerLine = 64;
    constexpr double MetafileUnitsPerTwip = 2540.0 / TwipsPerInch;
    const QSize own = picture.IsMetafile() ? size * MetafileUnitsPerTwip : picture.PixelSize();
    FOut += "{\\pict";
    Word(PictureKinds[int(picture.Kind())]);
    Word("picw", own.width());
    Word("pich", own.height());
    Word("picwgoal", size.width());
    Word("pichgoal", size.height());
    const QByteArray data = picture.BareData();
    for (qsizetype done = 0; done < data.size(); done += BytesPerLine)
        FOut += '\n' + data.mid(done, BytesPerLine).toHex();
    FOut += '}';
}
