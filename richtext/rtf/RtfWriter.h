#pragma once

#include "richtext/model/Model.h"

QByteArray WriteRtf(const TDocumentModel& model);
