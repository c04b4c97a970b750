#include "fuzz/support/Bundles.h"

#include "base/CompoundWriter.h"
#include "base/Limits.h"
#include "base/ZipWriter.h"

namespace {

std::map<QString, QByteArray> Parts(TBytes bundle) {
    constexpr std::string_view Marker = "\n@@part ";
    std::map<QString, QByteArray> parts;
    const std::string_view text = AsText(bundle);
    for (size_t marker = text.find(Marker); marker != text.npos;) {
        const size_t begin = marker + Marker.size();
        marker = text.find(Marker, begin);
        const QByteArray part = ToByteArray(AsBytes(text.substr(begin, marker - begin)));
        if (const qsizetype pathEnd = part.indexOf('\n'); pathEnd > 0)
            parts[QString::fromUtf8(part.first(pathEnd))] = part.sliced(pathEnd + 1);
    }
    return parts;
}

TCompoundStorage& StorageIn(TCompoundStorage& parent, const QString& name) {
    const auto found = std::ranges::find(parent.Storages, name, &TCompoundStorage::Name);
    return found != parent.Storages.end() ? *found : parent.AddStorage(name);
}

} // namespace

QByteArray BundleAsZip(TBytes bundle) {
    TZipWriter archive;
    for (const auto& [path, content] : Parts(bundle))
        archive.Add(path, content);
    return archive.Finish();
}

QByteArray BundleAsCompoundFile(TBytes bundle) {
    TCompoundStorage root;
    for (const auto& [path, content] : Parts(bundle)) {
        QStringList names = path.split(u'/');
        const QString streamName = names.takeLast();
        TCompoundStorage* storage = &root;
        for (const QString& name : names.mid(0, Limits::MaxNesting))
            storage = &StorageIn(*storage, name);
        storage->AddStream(streamName, content);
    }
    return WriteCompoundFile(root);
}
