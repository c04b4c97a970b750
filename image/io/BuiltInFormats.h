#pragma once

#include "image/io/FileFormats.h"

/// The rows that the format registry starts with.
std::vector<TIEFileFormatInfo> BuiltInFormats();
