#pragma once

#include "base/Bytes.h"
#include "richtext/model/Model.h"

/// Reads a Word package: a document or a template, with macros or without. Throws EFormatError.
TDocumentModel ReadDocx(TBytes bytes);
