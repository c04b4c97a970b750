#include "frames/UContentFrame.h"
#include "services/LocalizedTexts.h"
#include "shell/LMXMain.h"
#include "tests/application/Samples.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace {

/// The captions that have less room than they need, or reach beyond their parent.
QStringList ClippedCaptions(const QWidget& frame) {
    QStringList clipped;
    for (const QWidget* widget : frame.findChildren<QWidget*>()) {
        const QString caption = widget->property("text").toString();
        const bool isCaptioned = qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLabel*>(widget);
        if (isCaptioned && widget->isVisible() && !caption.isEmpty() &&
            (widget->width() < widget->minimumSizeHint().width() ||
             !widget->parentWidget()->rect().contains(widget->geometry())))
            clipped << caption;
    }
    return clipped;
}

void ChooseLanguage(int index) {
    TINIPreferencesHandler preferences;
    preferences.Pref_LocalizationCode = index;
    preferences.SavePreferencesToFile();
    ApplyLanguage(index);
}

TEST(SmallestWindow, ClipsNoCaptionOfAnyFrame) {
    const TSamples samples;
    const auto restore = qScopeGuard([] { ChooseLanguage(0); });
    for (const int language : {0, 4}) {
        ChooseLanguage(language);
        TForm1 window(QCoreApplication::applicationFilePath());
        window.resize(window.minimumSize());
        window.show();
        for (const QFileInfo& file : samples.Files()) {
            window.OpenFile(file.filePath());
            QTest::qWait(1);
            EXPECT_EQ(ClippedCaptions(*window.CurrentFrame()), QStringList()) << file.fileName();
        }
    }
}

} // namespace
