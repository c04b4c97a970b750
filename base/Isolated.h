#pragma once

#include <QByteArray>
#include <functional>

using TPercentHandler = std::function<void(int percent)>;

/// Runs `work` in a child process and returns its result, so that a library which crashes or hangs on a file costs
/// only that file. The child sees the caller's memory as it is now, must leave the caller's threads and Qt's event
/// loop alone, and may tell how far it is. While it runs, `onProgress` is called now and then, and may throw to end it.
/// Throws EFormatError when the child throws, dies, or uses more than `seconds` of processor time.
QByteArray RunIsolated(int seconds, const std::function<QByteArray(const TPercentHandler& report)>& work,
                       const TPercentHandler& onProgress = {});
