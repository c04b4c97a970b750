#include "frames/UContentFrame.h"
#include "image/codecs/coding/Lzw.h"
#include "image/core/Settings.h"
#include "image/io/ImageIO.h"
#include "services/LocalizedTexts.h"
#include "shell/LMXMain.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Waiting.h"

#include <QApplication>
#include <QLabel>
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
