#include "image/io/plugins/FormatPlugins.h"

#include "base/Paths.h"
#include "image/io/FileFormats.h"
#include "image/io/plugins/PluginCodec.h"

#include <QDir>
#include <dlfcn.h>
#include <list>

namespace {

constexpr int MaxFormatsPerLibrary = 256;

std::list<TIEIOPlugin> FormatPlugins;

TIEIOPlugin& FindFormatPlugin(TIOFileType type) {
    const auto found = std::ranges::find(FormatPlugins, type, &TIEIOPlugin::FileType);
    if (found == FormatPlugins.end())
        throw EFormatError("The plug-in for this format is not loaded.");
    return *found;
}

void PluginReadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    PluginRead(FindFormatPlugin(params.FileType), data, bitmap, params, progress, preview);
}

void PluginWriteStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
    PluginWrite(FindFormatPlugin(params.FileType), out, bitmap, params, progress);
}

bool PluginTryStream(TIOFileType tryingFormat, TBytes data) {
    return TPluginRun(FindFormatPlugin(tryingFormat), data).ExecuteTry();
}

std::optional<TIEXEntryPoints> FindEntryPoints(void* library) {
    TIEXEntryPoints entries;
    const auto find = [library]<class TFunction>(TFunction*& entry, const char* name) {
        entry = reinterpret_cast<TFunction*>(dlsym(library, name));
        return entry != nullptr;
    };
    const bool hasAll = find(entries.Initialize, "IEX_Initialize") && find(entries.Finalize, "IEX_Finalize") &&
                        find(entries.GetInfo, "IEX_GetInfo") && find(entries.SetInfo, "IEX_SetInfo") &&
                        find(entries.SetCallBacks, "IEX_SetCallBacks") &&
                        find(entries.ExecuteRead, "IEX_ExecuteRead") &&
                        find(entries.ExecuteWrite, "IEX_ExecuteWrite") && find(entries.ExecuteTry, "IEX_ExecuteTry") &&
                        find(entries.AddParameter, "IEX_AddParameter");
    return hasAll ? std::optional(entries) : std::nullopt;
}

/// Returns how many formats the library says it has.
int Register(TIEIOPlugin& plugin) {
    const TPluginRun run(plugin);
    plugin.Capability = run.Number(TIEXInfo::Capability);
    TIEFileFormatInfo format{plugin.FileType, run.Text(TIEXInfo::FullName), run.Text(TIEXInfo::Extensions)};
    if (plugin.Capability & IEXCanRead) {
        format.ReadFunction = PluginReadStream;
        format.TryFunction = std::bind_front(PluginTryStream, plugin.FileType);
    }
    if (plugin.Capability & IEXCanWrite)
        format.WriteFunction = PluginWriteStream;
    RegisterFileFormat(std::move(format));
    return run.Number(TIEXInfo::FormatCount);
}

} // namespace

TIOFileType LoadFormatPlugin(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName();
    if (std::ranges::count(FormatPlugins, name, &TIEIOPlugin::LibraryName) > 0)
        return ioUnknown;
    void* handle =
        dlopen(QFile::encodeName(QDir(LibraryPath()).absoluteFilePath(fileName)).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return ioUnknown;
    const std::shared_ptr<void> library(handle, dlclose);
    const std::optional<TIEXEntryPoints> entries = FindEntryPoints(handle);
    if (!entries)
        return ioUnknown;
    const bool isCameraRaw = name.contains(u"dcrawlib.so", Qt::CaseInsensitive);
    for (int index = 0, count = 1; index < std::min(count, MaxFormatsPerLibrary); ++index) {
        const TIOFileType type = isCameraRaw ? ftPLUGIN_DCRAW : ftPLUGIN_DCRAW + 1 + int(FormatPlugins.size());
        count = Register(FormatPlugins.emplace_back(library, *entries, name, index, type));
    }
    return FormatPlugins.back().FileType;
}

void UnloadFormatPlugins() {
    for (const TIEIOPlugin& plugin : FormatPlugins)
        UnregisterFileFormat(plugin.FileType);
    FormatPlugins.clear();
}
