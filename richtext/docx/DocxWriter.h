#pragma once

#include "richtext/model/Model.h"

QByteArray WriteDocx(const TDocumentModel& model);
