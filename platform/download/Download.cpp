#include "platform/download/Download.h"

#include "base/Module.h"

bool IsInternetAddress(const QString& name) {
    return std::ranges::any_of(std::array{u"http://", u"https://", u"ftp://"},
                               [&](QStringView scheme) { return name.startsWith(scheme, Qt::CaseInsensitive); });
}

TDownload DownloadURL(const TDownloadRequest& request, const TPercentHandler& onProgress) {
    TDownload download;
    ModuleFunction<TDownloadFunction>("download", "Download")(request, onProgress, download);
    return download;
}
