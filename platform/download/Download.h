#pragma once

#include "base/Isolated.h"

#include <QString>

/// The way to the internet; direct while the address is empty.
struct TProxySettings {
    QString ProxyAddress; ///< As in "proxy.example.org:8080".
    QString ProxyUser;
    QString ProxyPassword;
};

struct TDownloadRequest {
    QString Address;
    TProxySettings Proxy;
    int64_t MaxSize = int64_t(512) << 20;
};

struct TDownload {
    QByteArray Data;
    QString FormatHint; ///< The subtype of the content type, or else the extension, in lower case.
};

/// Whether a name starts with "http://", "https://" or "ftp://", in any letter case.
bool IsInternetAddress(const QString& name);

/// Fetches a whole file, or throws EFileError. `onProgress` is called now and then, and may throw to end it.
/// The thread's events are handled meanwhile, except the user's input.
TDownload DownloadURL(const TDownloadRequest& request, const TPercentHandler& onProgress);

/// What the module exports.
using TDownloadFunction = void(const TDownloadRequest&, const TPercentHandler&, TDownload&);
