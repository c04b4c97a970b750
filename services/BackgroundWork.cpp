#include "services/BackgroundWork.h"

#include "services/LMXConstants.h"
#include "services/LocalizedTexts.h"
#include "services/ProgressIndicator.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <future>

using namespace std::chrono_literals;

namespace {

constexpr auto NoticeableTime = 300ms;
constexpr auto PollInterval = 20ms;

/// Says that work is going on. It cannot be closed.
class TWaitWindow : public QWidget {
public:
    explicit TWaitWindow(QWidget* owner) : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
        setWindowTitle(GlobalProgramName);
        setWindowModality(Qt::ApplicationModal);
        auto* bar = CreateProgressBar();
        bar->setRange(0, 0);
        auto* column = new QVBoxLayout(this);
        column->addWidget(new QLabel(GetLocalizedString(406) + "..."), 0, Qt::AlignHCenter);
        column->addWidget(bar);
    }

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

} // namespace

void RunInBackground(QWidget* owner, const std::function<void()>& work) {
    std::future<void> result = std::async(std::launch::async, work);
    if (result.wait_for(NoticeableTime) != std::future_status::ready) {
        TWaitWindow window(owner);
        window.show();
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (result.wait_for(0s) == std::future_status::ready)
                loop.quit();
        });
        poll.start(PollInterval);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    result.get();
}
