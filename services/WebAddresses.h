#pragma once

#include <QUrl>

class QWidget;

// The pages of the product's web service.

/// The service's host, with an optional port. While it is empty there is no service, and nothing is requested.
extern QString GlobalWebHost;

/// Whether there is a service. Without one, the commands that lead only to it are not offered.
bool HasWebService();

extern const QString ProductSiteName;

inline constexpr char HomePageAddress[] = "/rd/lxp/home";
inline constexpr char SupportPageAddress[] = "/rd/lxp/support";
inline constexpr char ManualPageAddress[] = "/rd/lxp/manual";
inline constexpr char LatestVersionAddress[] = "/rd/lxp/latest";
inline constexpr char ReleaseNotesAddress[] = "/rd/lxp/rnotes";
inline constexpr char InstallerAddress[] = "/rd/lxp/dlatest";
inline constexpr char ExtensionPageAddress[] = "/rd/lxp/ext/";
inline constexpr char SubmitExtensionAddress[] = "/rd/lxe/submit";
inline constexpr char GoogleShareAddress[] = "/rd/lxp/google";
inline constexpr char FacebookShareAddress[] = "/rd/lxp/facebook";

/// The address of `path` followed by the percent-encoded `name`; empty without a host. The scheme is HTTPS, except
/// for a host on this machine.
QUrl WebAddress(const char* path, const QString& name = {});

bool IsLoopback(const QUrl& address);

/// False, after telling the user, when there is no service.
bool RequireWebService(QWidget* owner);

/// Shows WebAddress in the user's browser, or says that there is no service.
void OpenWebPage(QWidget* owner, const char* path, const QString& name = {});
