#include "platform/scanner/Scanner.h"

#include "base/Errors.h"
#include "base/Module.h"

QList<TScannerDevice> ListScanners() {
    QList<TScannerDevice> devices;
    ModuleFunction<TListScannersFunction>("scanner", "ScannerList")(devices);
    return devices;
}

void Scan(TScanRequest request) {
    if (request.DeviceId.isEmpty())
        request.DeviceId = ListScanners().value(0).Id;
    if (request.DeviceId.isEmpty())
        throw EError("No scanner was found.");
    ModuleFunction<TScanFunction>("scanner", "ScannerScan")(request);
}
