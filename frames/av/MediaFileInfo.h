#pragma once

#include "platform/media/Media.h"
#include "services/FileInformation.h"

/// As "01:02:05".
QString FormatDuration(TMediaTime time);

/// The information panel's group for a media file.
TFileInfoGroup DescribeMedia(const TMediaInfo& media);
