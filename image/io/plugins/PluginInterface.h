#pragma once

#include <cstdint>

// The IEX interface: what a shared object exports to add image formats. Each function's name is "IEX_" and the name
// of its field in TIEXEntryPoints. Texts are UTF-8.

/// What GetInfo and SetInfo point to: an int32_t, unless another type is named.
enum class TIEXInfo : int32_t {
    Width = 0,
    Height = 1,
    PixelFormat = 2, ///< A TIEPixelFormat; ienull says that the pixels are an image file.

    /// The rows themselves, top first and without padding; null when a read failed. Red comes first, and the samples
    /// of ie48RGB have their high byte first.
    Pixels = 4,

    EncodedSize = 6,
    FullWidth = 7, ///< May be null.
    FullHeight = 8,
    Capability = 257,
    FullName = 258,   ///< A text.
    Extensions = 259, ///< A text, as in "ABC;ABD".
    HostReadsMetadata = 260,
    FormatCount = 261,
};

enum TIEXCapability : int32_t { IEXCanRead = 1, IEXCanWrite = 16, IEXNeedsNoLock = 256 };

/// GetParameter writes at most this many bytes, the closing zero included.
constexpr int IEXMaxValueSize = 1024;

using TIEX_Progress = void(int32_t percentage, void* userData);
using TIEX_Read = int32_t(void* buffer, int32_t length, void* userData);
using TIEX_Write = int32_t(const void* buffer, int32_t length, void* userData);
using TIEX_PositionSet = void(int32_t position, void* userData);
using TIEX_PositionGet = int32_t(void* userData);
using TIEX_Length = int32_t(void* userData);
using TIEX_GetParameter = void(const char* name, char* value, void* userData);
using TIEX_SetParameter = void(const char* name, const char* value, void* userData);

/// A run lasts from Initialize to Finalize, and has at most one Execute call.
struct TIEXEntryPoints {
    void* (*Initialize)(int32_t format);
    void (*Finalize)(void* run);
    const void* (*GetInfo)(void* run, TIEXInfo info);
    void (*SetInfo)(void* run, TIEXInfo info, const void* value);
    void (*SetCallBacks)(void* run, TIEX_Progress*, TIEX_Read*, TIEX_Write*, TIEX_PositionSet*, TIEX_PositionGet*,
                         TIEX_Length*, TIEX_GetParameter*, TIEX_SetParameter*, void* userData);
    void (*ExecuteRead)(void* run, int32_t parametersOnly);
    void (*ExecuteWrite)(void* run);
    int32_t (*ExecuteTry)(void* run);
    void (*AddParameter)(void* run, const char* parameter);
};
