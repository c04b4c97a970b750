#pragma once

#include "services/FileInformation.h"

class QWidget;

/// Asks for a name, and saves the information as a text report in UTF-16.
void ExportFileInfoReport(QWidget* owner, const TFileInfo& info);
