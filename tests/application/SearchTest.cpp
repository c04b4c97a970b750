#include "controls/pdf/PdfViewer.h"
#include "controls/source/SourceEditor.h"
#include "controls/text/TextControl.h"
#include "frames/source/USourceCodeFrame.h"
#include "richtext/document/RichDocument.h"
#include "shell/LMXMain.h"
#include "tests/support/Fixtures.h"

#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each match is spelt differently, so that the selection tells which one it is.
const QByteArray Matches[] = {"Tide", "TIDE", "tide", "tIDE"};

QByteArray Pdf(const QByteArray& lines) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    QPainter painter(&pdf);
    painter.drawText(QRect(0, 0, pdf.width(), pdf.height()), Qt::AlignTop, QString::fromLatin1(lines));
    painter.end();
    return bytes;
}

/// Waits until the window that holds the focus is active, and presses the keys where the focus is.
void Press(const QKeySequence& keys) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    QWidget* window = focused->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keySequence(QApplication::focusWidget(), keys);
}

void Type(const QString& text) {
    QTest::keyClicks(QApplication::focusWidget(), text);
}

/// What the frame shows, whether it was changed, and the text that it has selected.
struct TShown {
    QString Text;
    bool IsChanged = false;
    QString Selection;
};

TShown ShownBy(TContentFrame& frame) {
    if (auto* pdf = frame.findChild<TVSPDFViewer*>())
        return {{}, false, pdf->SelectedText()};
    if (auto* source = dynamic_cast<TSourceCodeFrame*>(&frame)) {
        const TBytes text = source->Editor().Text();
        return {QString::fromUtf8(AsText(text)), source->Editor().Modified(), source->Editor().SelectedPhrase()};
    }
    TTextControl& control = *frame.findChild<TTextControl*>();
    return {control.Document().toPlainText(), frame.GetShouldAskForSave(), control.Editor().Cursor().selectedText()};
}

// Enter in the search box goes on to the next match, whatever had the focus before; Escape then gives the text the
// focus back, with the match still selected.
TEST(Search, FindsTheNextMatchOnEachEnterAndLeavesTheTextAsItWas) {
    TScratchFolder folder;
    QByteArray lines;
    for (const QByteArray& match : Matches)
        lines += "int " + match + " = 12; // noon\n";
    const std::pair<const char*, QByteArray> files[] = {
        {"tides.rtf", "{\\rtf1 " + QByteArray(lines).replace("\n", "\\par\n") + "}"},
        {"tides.txt", lines},
        {"tides.cpp", lines},
        {"tides.pdf", Pdf(lines)},
    };
    for (const auto& [name, content] : files) {
        TForm1 window(QCoreApplication::applicationFilePath());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.OpenFile(folder.Write(name, content));
        TContentFrame& frame = *window.CurrentFrame();
        // A PDF's pages are laid out once the window has shown the frame, which then takes the focus.
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget(); })) << name;
        const QString before = ShownBy(frame).Text;

        Press(QKeySequence::Find);
        // The source frame's box is in a window of its own, which takes the focus once it is shown.
        ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); })) << name;
        Type("tide");
        for (int i = 0; i < 3; ++i)
            Press(Qt::Key_Return);
        EXPECT_EQ(ShownBy(frame).Selection, Matches[2]) << name;
        Press(Qt::Key_F3);
        EXPECT_EQ(ShownBy(frame).Selection, Matches[3]) << name;
        Press(Qt::SHIFT | Qt::Key_F3);
        EXPECT_EQ(ShownBy(frame).Selection, Matches[2]) << name;
        const TShown shown = ShownBy(frame);
        EXPECT_EQ(shown.Text, before) << name;
        EXPECT_FALSE(shown.IsChanged) << name;

        Press(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const QWidget* focused = QApplication::focusWidget();
            return focused && frame.isAncestorOf(focused) && !qobject_cast<const QLineEdit*>(focused);
        })) << name;
        EXPECT_EQ(ShownBy(frame).Selection, Matches[2]) << name;
    }
}

} // namespace
