#include "image/io/plugins/PluginRun.h"

#include "image/codecs/outside/Rasters.h"
#include "image/io/params/Properties.h"

/// What the plug-in calls. No exception may pass through its code.
struct TPluginRun::TCallBacks {
    static TPluginRun& Of(void* userData) { return *static_cast<TPluginRun*>(userData); }

    static void Guarded(void* userData, const std::function<void(TPluginRun&)>& work) {
        try {
            work(Of(userData));
        } catch (const std::exception&) {
            Of(userData).FFailure = std::current_exception();
            Of(userData).FAborting = true;
        }
    }

    static void Progress(int32_t percentage, void* userData) {
        if (Of(userData).FOnPercent)
            Guarded(userData, [=](TPluginRun& run) { run.FOnPercent(percentage); });
    }

    static int32_t Read(void* buffer, int32_t length, void* userData) {
        return int32_t(std::max<qint64>(Of(userData).FStream.read(static_cast<char*>(buffer), length), 0));
    }

    static int32_t Write(const void* buffer, int32_t length, void* userData) {
        qint64 written = 0;
        Guarded(userData,
                [&](TPluginRun& run) { written = run.FStream.write(static_cast<const char*>(buffer), length); });
        return int32_t(std::max<qint64>(written, 0));
    }

    static void PositionSet(int32_t position, void* userData) {
        Guarded(userData, [=](TPluginRun& run) {
            run.FStream.seek(
                std::clamp<qint64>(position, 0, run.FStream.isWritable() ? INT32_MAX : run.FStream.size()));
        });
    }

    static int32_t PositionGet(void* userData) { return int32_t(Of(userData).FStream.pos()); }
    static int32_t Length(void* userData) { return int32_t(Of(userData).FStream.size()); }

    static void GetParameter(const char* name, char* value, void* userData) {
        Guarded(userData, [=](TPluginRun& run) {
            if (run.FParams)
                qstrcpy(value, GetProperty(*run.FParams, name, &run.FAborting).toUtf8().left(IEXMaxValueSize - 1));
        });
    }

    static void SetParameter(const char* name, const char* value, void* userData) {
        Guarded(userData, [=](TPluginRun& run) {
            if (run.FParams)
                SetProperty(*run.FParams, name, value, &run.FAborting);
        });
    }
};

TPluginRun::TPluginRun(TIEIOPlugin& plugin, TBytes input, TIOParamsVals* params, TProgressRec* progress)
    : FEntries(plugin.Entries), FParams(params), FOnPercent(progress ? FollowPercent(*progress) : nullptr) {
    if (!(plugin.Capability & IEXNeedsNoLock))
        FLock = std::unique_lock(plugin.Lock);
    FStream.setData(QByteArray::fromRawData(AsText(input).data(), qsizetype(input.size())));
    FStream.open(input.empty() ? QIODevice::ReadWrite : QIODevice::ReadOnly);
    FHandle = FEntries.Initialize(plugin.FormatIndex);
    using C = TCallBacks;
    FEntries.SetCallBacks(FHandle, C::Progress, C::Read, C::Write, C::PositionSet, C::PositionGet, C::Length,
                          C::GetParameter, C::SetParameter, this);
}

TPluginRun::~TPluginRun() {
    FEntries.Finalize(FHandle);
}

int TPluginRun::Number(TIEXInfo info) const {
    const void* value = Info(info);
    return value ? qFromUnaligned<int32_t>(value) : 0;
}

void TPluginRun::ExecuteRead(bool parametersOnly) {
    FEntries.ExecuteRead(FHandle, parametersOnly ? -1 : 0);
    ThrowFailure();
}

QByteArray TPluginRun::ExecuteWrite() {
    FEntries.ExecuteWrite(FHandle);
    ThrowFailure();
    if (FStream.size() == 0)
        throw EFormatError("The plug-in could not write the image.");
    return FStream.data();
}

void TPluginRun::ThrowFailure() const {
    if (FFailure)
        std::rethrow_exception(FFailure);
    if (FAborting)
        throw EFormatError("The plug-in could not handle the image.");
}
