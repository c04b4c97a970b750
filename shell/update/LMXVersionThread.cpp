#include "shell/update/LMXVersionThread.h"

#include "base/CodePages.h"
#include "services/VersionHelper.h"
#include "services/WebAddresses.h"

bool TVersionAnswer::IsNewerThanOurs() const {
    return TVersionHelper::IsVersionNewer(TVersionHelper::GetBuildInfoAsString(), Version);
}

TLMXVersionThread::TLMXVersionThread(QObject* parent) : QObject(parent) {
    Fetch(LatestVersionAddress, [this](TWebResult result, const QString& version) {
        if (result != TWebResult::Success)
            return emit Complete({result});
        Fetch(ReleaseNotesAddress, [this, version](TWebResult, const QString& notes) {
            emit Complete({TWebResult::Success, version, notes});
        });
    });
}

void TLMXVersionThread::Fetch(const char* path, std::function<void(TWebResult, const QString&)> done) {
    constexpr int64_t longestText = 1024 * 1024;
    auto* request = new TWebRequest(WebAddress(path), longestText);
    request->setParent(this);
    const auto body = std::make_shared<QByteArray>();
    connect(request, &TWebRequest::Received, this, [body](const QByteArray& bytes) { body->append(bytes); });
    connect(request, &TWebRequest::Finished, this, [body, done = std::move(done)](TWebResult result) {
        done(result, result == TWebResult::Success ? DecodeTextFile(AsBytes(*body)) : QString());
    });
}
