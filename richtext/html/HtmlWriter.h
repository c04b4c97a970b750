#pragma once

#include "richtext/model/Model.h"

/// The body as one UTF-8 page that holds its pictures.
QByteArray WriteHtml(const TDocumentModel& model);
