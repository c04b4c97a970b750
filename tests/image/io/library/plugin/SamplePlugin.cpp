// A format plug-in. Its files are "SMPL", a byte each for the width, the height and the pixel format, and the pixels.
// It has a second format, which can only be written and always fails.

#include "base/Module.h"
#include "image/io/plugins/PluginInterface.h"

#include <map>
#include <string>

namespace {

constexpr size_t HeaderSize = 7;

struct TRun {
    int Format;
    std::map<TIEXInfo, int32_t> Numbers;
    std::string File;
    const void* Pixels = nullptr;
    TIEX_Progress* Progress;
    TIEX_Read* Read;
    TIEX_Write* Write;
    TIEX_Length* Length;
    TIEX_GetParameter* GetParameter;
    TIEX_SetParameter* SetParameter;
    void* Host;
};

} // namespace

using enum TIEXInfo;

LX_EXPORT TRun* IEX_Initialize(int32_t format) {
    return new TRun{format, {{FormatCount, 2}, {Capability, format == 0 ? IEXCanRead | IEXCanWrite : IEXCanWrite}}};
}

LX_EXPORT void IEX_Finalize(TRun* run) {
    delete run;
}

LX_EXPORT const void* IEX_GetInfo(TRun* run, TIEXInfo info) {
    if (info == FullName || info == Extensions)
        return run->Format == 0 ? "SMP;SMPL" : "BAD";
    return info == Pixels ? run->Pixels : run->Numbers.contains(info) ? &run->Numbers[info] : nullptr;
}

LX_EXPORT void IEX_SetInfo(TRun* run, TIEXInfo info, const void* value) {
    if (info == Pixels)
        run->Pixels = value;
    else
        run->Numbers[info] = *static_cast<const int32_t*>(value);
}

LX_EXPORT void IEX_SetCallBacks(TRun* run, TIEX_Progress* progress, TIEX_Read* read, TIEX_Write* write,
                                TIEX_PositionSet*, TIEX_PositionGet*, TIEX_Length* length, TIEX_GetParameter* get,
                                TIEX_SetParameter* set, void* host) {
    *run = {run->Format, run->Numbers, {}, nullptr, progress, read, write, length, get, set, host};
}

LX_EXPORT int32_t IEX_ExecuteTry(TRun* run) {
    run->File.resize(run->Length(run->Host));
    run->Read(run->File.data(), int32_t(run->File.size()), run->Host);
    return run->File.size() > HeaderSize && run->File.starts_with("SMPL");
}

LX_EXPORT void IEX_ExecuteRead(TRun* run, int32_t parametersOnly) {
    if (!IEX_ExecuteTry(run))
        return;
    run->Numbers = {{Width, run->File[4]},
                    {Height, run->File[5]},
                    {PixelFormat, run->File[6]},
                    {EncodedSize, int32_t(run->File.size() - HeaderSize)}};
    run->Pixels = parametersOnly ? nullptr : run->File.data() + HeaderSize;
    char switches[IEXMaxValueSize] = "";
    run->GetParameter("raw_extraparams", switches, run->Host);
    run->SetParameter("RAW_CAMERA", switches, run->Host);
    run->Progress(50, run->Host);
}

LX_EXPORT void IEX_ExecuteWrite(TRun* run) {
    if (run->Format != 0)
        return;
    const std::string header = {
        'S', 'M', 'P', 'L', char(run->Numbers[Width]), char(run->Numbers[Height]), char(run->Numbers[PixelFormat])};
    run->Write(header.data(), HeaderSize, run->Host);
    run->Write(run->Pixels, run->Numbers[Width] * run->Numbers[Height] * 3, run->Host);
}

LX_EXPORT void IEX_AddParameter(TRun*, const char*) {}
