#pragma once

#include "richtext/model/Model.h"

#include <QByteArray>

// The settings part of a Word package as its writer writes it: the document's tab stops, its even pages, its view of
// revisions, its endnotes and the ways of laying out text that it keeps to.

namespace Docx {

/// The content of the settings part of `model`, which `hasEndnotes` where its text refers to any.
QByteArray Settings(const TDocumentModel& model, bool hasEndnotes);

} // namespace Docx
