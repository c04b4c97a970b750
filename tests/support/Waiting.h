#pragma once

#include <QTest>

/// Runs the event loop until `condition` holds. False if it does not within a time that a busy machine can meet.
template <class TCondition> bool WaitFor(TCondition condition) {
    return QTest::qWaitFor([&] { return bool(condition()); }, 60'000);
}
