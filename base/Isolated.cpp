#include "base/Isolated.h"

#include "base/Errors.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <csignal>
#include <fcntl.h>
#include <sys/poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

/// The child sends percentages, one byte each, then one of these, and then the size and the bytes of its answer.
enum TTag : uint8_t { ResultTag = 254, ErrorTag = 255 };

constexpr int PollMilliseconds = 100;

/// A child that waits for ever uses no processor time.
constexpr int WallTimeFactor = 4;

void Send(int pipe, const void* bytes, size_t size) {
    for (size_t done = 0; done < size;) {
        const ssize_t count = write(pipe, static_cast<const char*>(bytes) + done, size - done);
        if (count < 0 && errno != EINTR)
            _exit(1);
        done += std::max<ssize_t>(count, 0);
    }
}

[[noreturn]] void Answer(int pipe, TTag tag, const QByteArray& bytes) {
    const qsizetype size = bytes.size();
    Send(pipe, &tag, 1);
    Send(pipe, &size, sizeof size);
    Send(pipe, bytes.constData(), size);
    _exit(0);
}

[[noreturn]] void RunChild(int pipe, int seconds, const std::function<QByteArray(const TPercentHandler&)>& work) {
    const rlimit time{rlim_t(seconds), rlim_t(seconds)};
    const rlimit noDump{0, 0};
    setrlimit(RLIMIT_CPU, &time);
    setrlimit(RLIMIT_CORE, &noDump);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int nowhere = open("/dev/null", O_RDWR);
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        dup2(nowhere, stream);
    try {
        Answer(pipe, ResultTag, work([pipe](int percent) {
                   const auto byte = uint8_t(std::clamp(percent, 0, 100));
                   Send(pipe, &byte, 1);
               }));
    } catch (const std::exception& error) {
        Answer(pipe, ErrorTag, error.what());
    } catch (...) {
        _exit(1);
    }
}

/// The parent's end of the pipe.
class TListener {
public:
    TListener(int pipe, int seconds, const TPercentHandler& onProgress)
        : FPipe(pipe), FMilliseconds(int64_t(seconds) * 1000 * WallTimeFactor), FOnProgress(onProgress) {
        FClock.start();
    }

    QByteArray AwaitAnswer() {
        uint8_t tag = 0;
        while (tag < ResultTag) {
            FPercent = tag;
            Receive(&tag, 1);
        }
        qsizetype size = 0;
        Receive(&size, sizeof size);
        QByteArray answer(size, Qt::Uninitialized);
        Receive(answer.data(), size);
        if (tag == ErrorTag)
            throw EFormatError(answer.constData());
        return answer;
    }

private:
    void Receive(void* bytes, size_t size) {
        for (size_t done = 0; done < size;) {
            if (FOnProgress)
                FOnProgress(FPercent);
            pollfd waited{FPipe, POLLIN, 0};
            const bool isReady = poll(&waited, 1, PollMilliseconds) > 0;
            const ssize_t count = isReady ? read(FPipe, static_cast<char*>(bytes) + done, size - done) : -1;
            if (count == 0 || FClock.hasExpired(FMilliseconds))
                throw EFormatError("The file is damaged, or too complex to be read.");
            done += std::max<ssize_t>(count, 0);
        }
    }

    int FPipe;
    int64_t FMilliseconds;
    const TPercentHandler& FOnProgress;
    QElapsedTimer FClock;
    int FPercent = 0;
};

} // namespace

QByteArray RunIsolated(int seconds, const std::function<QByteArray(const TPercentHandler& report)>& work,
                       const TPercentHandler& onProgress) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        throw EError("No further process can be started.");
    const pid_t child = fork();
    if (child == 0)
        RunChild(ends[1], seconds, work);
    close(ends[1]);
    const QScopeGuard cleanUp([&] {
        close(ends[0]);
        if (child > 0 && kill(child, SIGKILL) == 0) {
            while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    });
    if (child < 0)
        throw EError("No further process can be started.");
    return TListener(ends[0], seconds, onProgress).AwaitAnswer();
}
