#include "frames/UContentFrame.h"
#include "services/LocalizedTexts.h"
#include "shell/LMXMain.h"
#include "tests/application/Samples.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

namespace {

/// Whether the caption reaches sideways out of the page that it scrolls in, so that the page must be scrolled to read
/// it.
bool IsCutBySideways(const QWidget& widget) {
    for (const QWidget* parent = widget.parentWidget(); parent; parent = parent->parentWidget()) {
        if (const auto* area = qobject_cast<const QScrollArea*>(parent)) {
            const QRect shown(widget.mapTo(area->viewport(), QPoint()), widget.size());
            return shown.left() < 0 || shown.right() >= area->viewport()->width();
        }
    }
    return false;
}

/// The captions that have less room than they need, or reach beyond their parent.
QStringList ClippedCaptions(const QWidget& frame) {
    QStringList clipped;
    for (const QWidget* widget : frame.findChildren<QWidget*>()) {
        const QString caption = widget->property("text").toString();
        const bool isCaptioned = qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLabel*>(widget);
        if (isCaptioned && widget->isVisible() && !caption.isEmpty() &&
            (widget->width() < widget->minimumSizeHint().width() ||
             !widget->parentWidget()->rect().contains(widget->geometry()) || IsCutBySideways(*widget)))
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
    for (const int language : {0, 4, 7}) {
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

// The status bar of a document is the row that runs out of room first.
TEST(DesignedWindow, ClipsNoCaptionOfADocumentBesideTheInformationPanelInAnyLanguage) {
    const TSamples samples;
    const auto restore = qScopeGuard([] { ChooseLanguage(0); });
    for (int language = 0; language < 8; ++language) {
        ChooseLanguage(language);
        TForm1 window(QCoreApplication::applicationFilePath());
        window.resize(800, 600);
        window.show();
        window.OpenFile(samples.Path("rtf"));
        QTest::qWait(1);
        EXPECT_EQ(ClippedCaptions(*window.CurrentFrame()), QStringList()) << language;
    }
}

} // namespace
