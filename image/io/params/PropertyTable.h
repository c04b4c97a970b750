#pragma once

#include "image/core/IOParams.h"

#include <QHash>

/// One name's way to its field.
struct TProperty {
    std::function<QString(const TIOParamsVals&)> Get;
    std::function<void(TIOParamsVals&, const QString&)> Set; ///< Null when it is read-only.
};

/// By the name in upper case.
const QHash<QString, TProperty>& PropertyTable();
