#include "frames/archive/ExtractThread.h"

TExtractThread::~TExtractThread() {
    requestInterruption();
    wait();
}

void TExtractThread::run() {
    int reported = 0;
    try {
        FWork([&](int percent) {
            if (std::exchange(reported, percent) != percent)
                emit Progress(percent);
            return !isInterruptionRequested();
        });
        FOutcome = TArchiveOutcome::Done;
    } catch (const EArchivePassword& error) {
        FError = error.Message();
        FOutcome = TArchiveOutcome::WrongPassword;
    } catch (const EArchiveCancelled&) {
        FOutcome = TArchiveOutcome::Cancelled;
    } catch (const EFormatError& error) {
        FError = error.Message();
        FOutcome = TArchiveOutcome::Damaged;
    } catch (const std::exception& error) {
        FError = QString::fromUtf8(error.what());
    }
}
