#pragma once

#include <atomic>
#include <functional>

class QWidget;

/// Runs `work` on another thread and returns when it is done, rethrowing what it threw. If that takes a while, the
/// window of `owner` goes on painting behind a modal progress bar.
void RunInBackground(QWidget* owner, const std::function<void()>& work);

/// What the user sees of work that can be stopped.
struct TStoppableWork {
    /// How far the work has come, from 0 to 100. The work writes it from its own thread.
    const std::atomic<int>* Percent = nullptr;

    /// Runs on the caller's thread when the user asks to stop. The work should then end soon, by throwing.
    std::function<void()> Stop;
};

/// As above, with a bar that shows how far the work has come and a Cancel button that stops it.
void RunInBackground(QWidget* owner, const std::function<void()>& work, const TStoppableWork& stoppable);
