#pragma once

#include "richtext/model/Model.h"

/// A binary document of Word 97. Throws EError when a table has more columns than that format allows.
QByteArray WriteDoc(const TDocumentModel& model);
