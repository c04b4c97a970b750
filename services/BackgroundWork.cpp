#include "services/BackgroundWork.h"

#include "services/LMXConstants.h"
#include "services/LocalizedTexts.h"
#include "services/ProgressIndicator.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <future>

using namespace std::chrono_literals;

namespace {

constexpr auto NoticeableTime = 300ms;
constexpr auto PollInterval = 20ms;
constexpr int Whole = 100;

/// Says that work is going on. It cannot be closed, only cancelled where the work can be stopped.
class TWaitWindow : public QWidget {
public:
    TWaitWindow(QWidget* owner, const TStoppableWork* stoppable)
        : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), FStoppable(stoppable) {
        setWindowTitle(GlobalProgramName);
        setWindowModality(Qt::ApplicationModal);
        FBar = CreateProgressBar();
        FBar->setRange(0, stoppable ? Whole : 0);
        auto* column = new QVBoxLayout(this);
        column->addWidget(new QLabel(GetLocalizedString(406) + "..."), 0, Qt::AlignHCenter);
        column->addWidget(FBar);
        if (stoppable) {
            FCancel = new QPushButton(GetLocalizedString(2));
            connect(FCancel, &QPushButton::clicked, this, &TWaitWindow::Cancel);
            column->addWidget(FCancel, 0, Qt::AlignHCenter);
        }
    }

    void ShowProgress() {
        if (FStoppable && FStoppable->Percent)
            FBar->setValue(std::clamp(FStoppable->Percent->load(), 0, Whole));
    }

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape && FCancel)
            Cancel();
    }

private:
    void Cancel() {
        if (!FCancel->isEnabled())
            return;
        FCancel->setEnabled(false);
        FStoppable->Stop();
    }

    const TStoppableWork* FStoppable;
    QProgressBar* FBar = nullptr;
    QPushButton* FCancel = nullptr;
};

void Run(QWidget* owner, const std::function<void()>& work, const TStoppableWork* stoppable) {
    std::future<void> result = std::async(std::launch::async, work);
    if (result.wait_for(NoticeableTime) != std::future_status::ready) {
        TWaitWindow window(owner, stoppable);
        window.ShowProgress();
        window.show();
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            window.ShowProgress();
            if (result.wait_for(0s) == std::future_status::ready)
                loop.quit();
        });
        poll.start(PollInterval);
        // Work that cannot be stopped takes no input at all, so that nothing else starts meanwhile.
        loop.exec(stoppable ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    result.get();
}

} // namespace

void RunInBackground(QWidget* owner, const std::function<void()>& work) {
    Run(owner, work, nullptr);
}

void RunInBackground(QWidget* owner, const std::function<void()>& work, const TStoppableWork& stoppable) {
    Run(owner, work, &stoppable);
}
