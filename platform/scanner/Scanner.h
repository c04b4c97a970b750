#pragma once

#include "base/Isolated.h"

#include <QVariant>

// Scanners and cameras, by SANE in a module that is loaded on first use. Failures throw EError.

struct TScannerDevice {
    QString Id;
    QString Name;
};

/// The driver's options by their SANE names, such as "mode", "resolution" and "source", in the order to set them.
using TScanOptions = QList<std::pair<QByteArray, QVariant>>;

/// Rows lie top first. Red comes first, 16 bits are in the machine's byte order, and a set bit is black.
struct TScannedPage {
    int Width = 0;
    int Channels = 1;
    int Depth = 8;
    int RowLen = 0;
    int Dpi = 0;
    QByteArray Rows;
};

struct TScanRequest {
    QString DeviceId; ///< Empty for the first.
    TScanOptions Options;
    TPercentHandler OnProgress; ///< May throw to end the scan.
    std::function<void(const TScannedPage&)> OnPage;
};

QList<TScannerDevice> ListScanners();

/// One page, or all that lie in the feeder where that is the source.
void Scan(TScanRequest request);

/// What the module exports.
using TListScannersFunction = void(QList<TScannerDevice>&);
using TScanFunction = void(const TScanRequest&);
