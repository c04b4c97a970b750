#pragma once

#include <cstdint>

/// The caps on what a file may make us allocate or recurse into.
namespace Limits {

constexpr int64_t MaxPixels = int64_t(1) << 30;

/// Nested structures that are read by recursion: messages, storages, groups, directories.
constexpr int MaxNesting = 64;

/// Open elements of one XML document.
constexpr int MaxXmlDepth = 512;

/// One tag or one run of text in XML.
constexpr int64_t MaxXmlToken = int64_t(128) << 20;

/// The objects that the XML of one package is read into.
constexpr int64_t MaxXmlTreeSize = int64_t(384) << 20;

/// Compressed data that is inflated into memory as a whole.
constexpr int64_t MaxInflatedSize = int64_t(512) << 20;

/// Compressed data that is inflated piece by piece and never held as a whole.
constexpr int64_t MaxStreamedSize = int64_t(4) << 30;

/// All that is inflated from one package: a free amount, and beyond it a multiple of the package's own size.
constexpr int64_t FreelyInflatedSize = int64_t(64) << 20;
constexpr int64_t MaxInflationRatio = 100;

} // namespace Limits
