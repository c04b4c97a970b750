#pragma once

#include "image/core/Codec.h"
#include "image/io/plugins/PluginInterface.h"

#include <QBuffer>
#include <mutex>

/// One format of a plug-in library.
struct TIEIOPlugin {
    std::shared_ptr<void> Library;
    TIEXEntryPoints Entries{};
    QString LibraryName; ///< Without its folder.
    int FormatIndex = 0;
    TIOFileType FileType = ioUnknown;
    int Capability = 0;
    std::mutex Lock;
};

/// One run of a plug-in's format, with the stream and the parameters that its call-backs reach.
class TPluginRun {
public:
    /// `input` and the others must outlive the run. Without input, the stream takes what the plug-in writes.
    explicit TPluginRun(TIEIOPlugin& plugin, TBytes input = {}, TIOParamsVals* params = nullptr,
                        TProgressRec* progress = nullptr);
    ~TPluginRun();

    const void* Info(TIEXInfo info) const { return FEntries.GetInfo(FHandle, info); }

    /// 0 when the plug-in gives none.
    int Number(TIEXInfo info) const;
    QString Text(TIEXInfo info) const { return QString::fromUtf8(static_cast<const char*>(Info(info))); }
    void SetInfo(TIEXInfo info, const void* value) { FEntries.SetInfo(FHandle, info, value); }

    // These throw what a call-back has met, and EFormatError when the plug-in has set ABORTING.
    void ExecuteRead(bool parametersOnly);
    QByteArray ExecuteWrite();
    bool ExecuteTry() { return FEntries.ExecuteTry(FHandle) != 0; }

private:
    struct TCallBacks;

    void ThrowFailure() const;

    const TIEXEntryPoints& FEntries;
    std::unique_lock<std::mutex> FLock;
    QBuffer FStream;
    TIOParamsVals* FParams;
    std::function<void(int)> FOnPercent;
    bool FAborting = false;
    std::exception_ptr FFailure;
    void* FHandle = nullptr;
};
