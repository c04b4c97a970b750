#include "controls/image/ImageView.h"
#include "frames/UContentFrame.h"
#include "services/LocalizedTexts.h"
#include "shell/LMXMain.h"
#include "tests/application/Samples.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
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

/// The choices in a strip whose caption has less room than it needs, or that reach below the strip.
QStringList ClippedChoices(const QListWidget& list) {
    QStringList clipped;
    const int thumbnailHeight = list.iconSize().height();
    const int textMargin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    for (int row = 0; row < list.count(); ++row) {
        const QString caption = list.item(row)->text();
        const QRect shown = list.visualItemRect(list.item(row));
        const int height = caption.isEmpty() ? thumbnailHeight : thumbnailHeight + list.fontMetrics().height();
        if (shown.width() < list.fontMetrics().horizontalAdvance(caption) + 2 * textMargin || shown.height() < height ||
            shown.bottom() >= list.viewport()->height())
            clipped << QString::number(row) + u' ' + caption;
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

// The strips of borders and quick effects give way to the picture whose preview they show, and only where they must.
TEST(SmallestWindow, LeavesAThirdOfTheImageFrameToThePictureBesideEitherStrip) {
    const TSamples samples;
    const auto restore = qScopeGuard([] { ChooseLanguage(0); });
    for (const int language : {0, 4, 7}) {
        ChooseLanguage(language);
        TForm1 window(QCoreApplication::applicationFilePath());
        window.show();
        window.OpenFile(samples.Path("png"));
        QWidget& frame = *window.CurrentFrame();
        for (const char* strip : {"image-border", "image-effect"}) {
            frame.findChild<QToolButton*>(strip)->click();
            for (const QSize size : {window.minimumSize(), QSize(800, 600)}) {
                window.resize(size);
                QTest::qWait(1);
                const QListWidget* choices = nullptr;
                for (const QListWidget* list : frame.findChildren<QListWidget*>())
                    choices = list->isVisible() ? list : choices;
                ASSERT_TRUE(choices) << strip;
                const auto where = QStringLiteral("%1 at %2 x %3 in language %4")
                                       .arg(strip)
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(language);
                EXPECT_GE(frame.findChild<TDavadOvView*>()->height(), frame.height() / 3) << where;
                EXPECT_EQ(ClippedCaptions(frame), QStringList()) << where;
                EXPECT_EQ(ClippedChoices(*choices), QStringList()) << where;
                if (size == QSize(800, 600)) {
                    EXPECT_EQ(choices->iconSize(), QSize(88, 66)) << where;
                    EXPECT_FALSE(choices->item(1)->text().isEmpty()) << where;
                }
            }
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
