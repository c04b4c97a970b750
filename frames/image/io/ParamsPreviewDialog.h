#pragma once

#include "image/io/FileFormats.h"
#include "image/io/MultiImageIO.h"

class QWidget;

/// Lets the user set the save options of a page, with a tab for each of `formats`, and shows what each makes of the
/// image. `index` may be IEM_SELECTED_IMAGES, or IEM_ALL_IMAGES, which gives all pages the settings of the first.
/// True when the user accepts.
bool DoPreviews(QWidget* owner, TDavadOvMIO& pages, int index, const TPreviewParams& formats);
