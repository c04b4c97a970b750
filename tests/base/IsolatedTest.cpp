#include "base/Isolated.h"

#include "base/Errors.h"

#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(Isolated, ReturnsALargeResultAndTheProgress) {
    int reached = 0;
    const auto work = [](const TPercentHandler& report) {
        report(40);
        return QByteArray(1 << 20, 'x');
    };
    EXPECT_EQ(RunIsolated(60, work, [&](int percent) { reached = percent; }).count('x'), 1 << 20);
    EXPECT_EQ(reached, 40);
}

TEST(Isolated, TurnsEveryWayOfFailingIntoAnError) {
    using TWork = std::function<QByteArray(const TPercentHandler&)>;
    const TWork throws = [](const TPercentHandler&) -> QByteArray { throw EError("No."); };
    const TWork dies = [](const TPercentHandler&) { return QByteArray::number(raise(SIGKILL)); };
    const TWork waits = [](const TPercentHandler&) { return QByteArray::number(pause()); };
    for (const TWork& work : {throws, dies, waits})
        EXPECT_THROW(RunIsolated(1, work), EFormatError);
    EXPECT_THROW(RunIsolated(600, waits, [](int) { throw EFileError("Stop."); }), EFileError);
}
