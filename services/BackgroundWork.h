#pragma once

#include <functional>

class QWidget;

/// Runs `work` on another thread and returns when it is done, rethrowing what it threw. If that takes a while, the
/// window of `owner` goes on painting behind a modal progress bar.
void RunInBackground(QWidget* owner, const std::function<void()>& work);
