#pragma once

#include "shell/update/WebRequest.h"

/// What the web service says of the latest version.
struct TVersionAnswer {
    TWebResult ResultCode = TWebResult::Success;
    QString Version;
    QString ReleaseNotes; ///< Empty when they could not be had, which is no failure.

    bool IsNewerThanOurs() const;
};

/// Asks for the latest version and its release notes in the background. Destroying it cancels it.
class TLMXVersionThread : public QObject {
    Q_OBJECT

public:
    explicit TLMXVersionThread(QObject* parent);

signals:
    void Complete(const TVersionAnswer& answer);

private:
    void Fetch(const char* path, std::function<void(TWebResult result, const QString& body)> done);
};
