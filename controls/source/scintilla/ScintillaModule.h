#pragma once

#include "base/Module.h"
#include "controls/source/SourceEditor.h"

/// See CreateSourceEditor.
LX_EXPORT ISourceEditor* CreateSyntaxMemo(QWidget* parent);
