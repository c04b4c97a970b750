#pragma once

#include "image/core/IOParams.h"
#include "services/FileInformation.h"

// What the information panel says of a picture.

/// Its size and resolution, and the EXIF tags that it has.
TFileInfoGroup ImageFileInfo(const TIOParamsVals& params);

/// What the frame says above a picture that could be read only in part, or whose file lost pages; empty for a sound
/// one.
QString DamageNotice(const TIOParamsVals& params);
QString DamageNotice(bool isMissingPages, bool isIncomplete);

// These have no title when they have no items.
TFileInfoGroup GetIPTCFileInfo(const TIOParamsVals& params);
TFileInfoGroup GetDicomFileInfo(const TIOParamsVals& params);
