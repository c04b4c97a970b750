#pragma once

#include "controls/source/SourceEditor.h"

/// The editor's text with its highlighting, as a document.
QByteArray ExportToRtf(ISourceEditor& editor);
QByteArray ExportToHTML(ISourceEditor& editor, const QString& title);
