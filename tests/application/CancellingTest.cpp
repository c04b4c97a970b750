#include "controls/image/PageStrip.h"
#include "frames/UContentFrame.h"
#include "image/codecs/coding/Lzw.h"
#include "image/core/Settings.h"
#include "image/io/ImageIO.h"
#include "services/LocalizedTexts.h"
#include "shell/LMXMain.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Waiting.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::atomic<bool> DecodingMayGoOn = false;

/// Holds the load up until the test lets it go on, so that it lasts as long as the user takes to cancel.
size_t HeldDecoder(TBytes coded, std::span<uint8_t> out) {
    for (int waited = 0; !DecodingMayGoOn && waited < 60'000; waited += 10)
        std::this_thread::sleep_for(10ms);
    return TIFFLZWDecompress(coded, out);
}

QString SaveLzwTiff(const TScratchFolder& folder) {
    TDavadOvIO io;
    io.IEBitmap().Allocate(64, 48, ie24RGB);
    io.IEBitmap().Fill(0x336699);
    io.Params.TIFF_Compression = ioTIFF_LZW;
    EXPECT_TRUE(io.SaveToFile(folder.Path("held.tif")));
    return folder.Path("held.tif");
}

/// A picture that takes the library a few seconds to decode, as its noise is coded without loss.
QString SaveLargeJpeg2000(const TScratchFolder& folder) {
    TDavadOvIO io;
    io.IEBitmap().Allocate(3000, 3000, ie24RGB);
    uint32_t noise = 1;
    for (int y = 0; y < io.IEBitmap().Height(); ++y) {
        for (uint8_t& sample : std::span(io.IEBitmap().ScanLine(y), size_t(io.IEBitmap().RowLen())))
            sample = uint8_t((noise = noise * 1664525 + 1013904223) >> 24);
    }
    io.Params.J2000_Rate = 1;
    EXPECT_TRUE(io.SaveToFile(folder.Path("large.jp2")));
    return folder.Path("large.jp2");
}

QString SaveTwoLzwPages(const TScratchFolder& folder) {
    TDavadOvIO io;
    io.IEBitmap().Allocate(64, 48, ie24RGB);
    io.IEBitmap().Fill(0x336699);
    io.Params.TIFF_Compression = ioTIFF_LZW;
    EXPECT_TRUE(io.SaveToFile(folder.Path("pages.tif")));
    EXPECT_EQ(io.InsertToFileTIFF(folder.Path("pages.tif")), 2);
    return folder.Path("pages.tif");
}

/// Clicks Cancel on the progress window as soon as it shows, or once its bar has reached `percent`, and notes when.
class TCanceller {
public:
    explicit TCanceller(int percent = 0) {
        QObject::connect(&FTimer, &QTimer::timeout, [this, percent] {
            QWidget* progress = QApplication::activeModalWidget();
            const QProgressBar* bar = progress ? progress->findChild<QProgressBar*>() : nullptr;
            if (Cancelled || (bar && bar->value() < percent))
                return;
            for (QPushButton* button : progress ? progress->findChildren<QPushButton*>() : QList<QPushButton*>()) {
                if (button->text() == GetLocalizedString(2) && button->isVisible()) {
                    Percent = bar ? bar->value() : 0;
                    button->click();
                    Cancelled = true;
                    FClicked.start();
                    DecodingMayGoOn = true;
                }
            }
        });
        FTimer.start(20);
    }

    /// Since Cancel was clicked.
    std::chrono::milliseconds Waited() const { return std::chrono::milliseconds(FClicked.elapsed()); }

    bool Cancelled = false;
    int Percent = 0; ///< What the bar showed when Cancel was clicked.

private:
    QTimer FTimer;
    QElapsedTimer FClicked;
};

QString LabelsOf(const QWidget& widget) {
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        texts << label->text();
    return texts.join('\n');
}

} // namespace

TEST(LongWork, OpeningAPictureCanBeCancelledAndLeavesTheDefaultView) {
    const TScratchFolder folder;
    const QString path = SaveLzwTiff(folder);
    TForm1 window(QCoreApplication::applicationFilePath());
    window.show();

    const TIEDavadOvGlobalSettings saved = GetGlobalImageSettings();
    const auto restore = qScopeGuard([&] { GetGlobalImageSettings() = saved; });
    GetGlobalImageSettings().DefTIFF_LZWDECOMPFUNC = HeldDecoder;
    DecodingMayGoOn = false;
    bool cancelled = false;
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        QWidget* progress = QApplication::activeModalWidget();
        for (QPushButton* button : progress ? progress->findChildren<QPushButton*>() : QList<QPushButton*>()) {
            if (button->text() == GetLocalizedString(2) && button->isVisible()) {
                button->click();
                cancelled = true;
                DecodingMayGoOn = true;
            }
        }
    });
    cancel.start(20);
    window.OpenFile(path);
    cancel.stop();
    EXPECT_TRUE(cancelled);
    ASSERT_TRUE(window.CurrentFrame()->inherits("TNativeDefaultFrame"));
    EXPECT_TRUE(LabelsOf(*window.CurrentFrame()).contains(GetLocalizedString(834)));

    // Nothing of the cancelled load is left over to stop the next one.
    window.OpenFile(path);
    EXPECT_TRUE(window.CurrentFrame()->inherits("TImageFrame"));
}

TEST(LongWork, OpeningALargeJpeg2000PictureShowsHowFarItIsAndStopsSoonAfterCancel) {
    const TScratchFolder folder;
    const QString path = SaveLargeJpeg2000(folder);
    TForm1 window(QCoreApplication::applicationFilePath());
    window.show();
    // The bar moves while the picture is decoded, before the decoded picture is taken over at 90 %.
    TCanceller canceller(1);
    window.OpenFile(path);
    const auto waited = canceller.Waited();
    ASSERT_TRUE(canceller.Cancelled);
    EXPECT_LT(canceller.Percent, 90);
    EXPECT_LT(waited, 1s);
    ASSERT_TRUE(window.CurrentFrame()->inherits("TNativeDefaultFrame"));
    EXPECT_TRUE(LabelsOf(*window.CurrentFrame()).contains(GetLocalizedString(834)));
}

TEST(LongWork, ChoosingAnotherPageCanBeCancelledAndKeepsThePageOnShow) {
    const TScratchFolder folder;
    const QString path = SaveTwoLzwPages(folder);
    TForm1 window(QCoreApplication::applicationFilePath());
    window.show();
    window.OpenFile(path);
    ASSERT_TRUE(window.CurrentFrame()->inherits("TImageFrame"));
    auto* pages = window.CurrentFrame()->findChild<TDavadOvMView*>();
    ASSERT_NE(pages, nullptr);
    // Its thumbnails are made first, with the decoder as it is.
    QTest::qWait(500);

    const TIEDavadOvGlobalSettings saved = GetGlobalImageSettings();
    const auto restore = qScopeGuard([&] { GetGlobalImageSettings() = saved; });
    GetGlobalImageSettings().DefTIFF_LZWDECOMPFUNC = HeldDecoder;
    DecodingMayGoOn = false;
    TCanceller canceller;
    pages->setCurrentIndex(pages->model()->index(1, 0));
    ASSERT_TRUE(WaitFor([&] { return canceller.Cancelled && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(pages->currentIndex().row(), 0);
    EXPECT_TRUE(window.CurrentFrame()->inherits("TImageFrame"));
}
