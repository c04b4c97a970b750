#include "controls/hex/HexView.h"
#include "controls/hex/TextLayout.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Waiting.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <random>

namespace {

QString TextOf(const TRow& row) {
    QString text;
    for (const TRowCell& cell : row.Cells)
        text += cell.Text;
    return text;
}

class HexView : public testing::Test {
protected:
    void Open(const QString& path, THexViewMode mode) {
        View.resize(640, 300);
        View.Open(path, mode);
        View.show();
    }

    void AwaitSearch() {
        ASSERT_TRUE(WaitFor([&] { return !View.IsSearching(); }));
    }

    QString ChooseFromMenu(const QString& caption, QPoint point) {
        QContextMenuEvent click(QContextMenuEvent::Mouse, point, point);
        QApplication::sendEvent(View.viewport(), &click);
        auto* menu = View.findChildren<QMenu*>().last();
        for (QAction* item : menu->actions()) {
            if (item->text() == caption)
                item->trigger();
        }
        menu->close();
        return QApplication::clipboard()->text();
    }

    TScratchFolder Folder;
    THexView View;
};

} // namespace

TEST(TextLayout, WrapsWordsInEveryEncoding) {
    const std::pair<QByteArray, QStringList> cases[] = {
        {"one two three four", {"one two ", "three four"}},
        {"abcdefghijklm", {"abcdefghij", "klm"}},
        {"a\r\nb\rc\n\nd\n", {"a", "b", "c", "", "d"}},
        {"a\tb\x01", {"a   b."}},
        {"\xEF\xBB\xBF漢字漢字漢字", {"漢字漢字漢", "字"}},
        {"caf\xE9 \x80", {"café €"}},
        {QByteArray("\xFF\xFE\x0A\x01\n\0=\xD8\0\xDE", 10), {"Ċ", "😀"}},
        {QByteArray("\xFE\xFF\0a\0\r\0\n\0b", 10), {"a", "b"}},
    };
    const TScratchFolder folder;
    for (auto [bytes, expected] : cases) {
        const TFileText file(folder.Write("text", bytes));
        TTextLayout layout(file);
        layout.SetColumns(10);
        QStringList rows;
        for (uint64_t start = layout.RowStart(0); start < file.Size(); start = layout.RowEnd(start))
            rows << TextOf(layout.ReadRow(start));
        EXPECT_EQ(rows.join('|'), expected.join('|'));
    }
}

TEST(TextLayout, FindsTheSameRowsBackwardAsForward) {
    const QStringList pieces{"a", "b", "é", "漢", "😀", " ", "\t", "\u0301"};
    std::mt19937 dice(1);
    QString text;
    for (const int lineLength : {5, 0, 30'000, 300, 9'000, 3, 20'000}) {
        for (int i = 0; i < lineLength; ++i)
            text += pieces[dice() % pieces.size()];
        text += lineLength % 2 ? "\r\n" : "\n";
    }
    const TScratchFolder folder;
    for (const int codePage : {CodePage::Utf8, CodePage::Utf16BE}) {
        const TFileText file(folder.Write("text", EncodeText(QString(QChar(0xFEFF) + text), codePage)));
        TTextLayout layout(file);
        layout.SetColumns(77);
        for (uint64_t start = layout.RowStart(0); start < file.Size(); start = layout.RowEnd(start)) {
            ASSERT_EQ(layout.RowStart(start), start);
            ASSERT_EQ(layout.RowStart(layout.RowEnd(start) - 1), start);
        }
    }
}

TEST_F(HexView, ReachesSearchesAndCopiesBeyondFourGigabytes) {
    constexpr uint64_t size = 5'000'000'000;
    QFile file(Folder.Path("huge"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.seek(size - 6) && file.write("Needle") == 6 && file.flush());
    Open(file.fileName(), THexViewMode::Hex);
    QTest::keyClick(&View, Qt::Key_End);
    EXPECT_EQ(View.VisibleRows().back().Bytes.End, size);
    EXPECT_EQ(View.VisibleRows().front().Address.toULongLong(nullptr, 16), View.Top());
    View.FindFirst("nEEDLE");
    AwaitSearch();
    EXPECT_EQ(View.Selection(), (TByteRange{size - 6, size}));
    EXPECT_EQ(ChooseFromMenu("Copy as Hex", {}), "4E 65 65 64 6C 65");

    View.verticalScrollBar()->setSliderPosition(View.verticalScrollBar()->maximum() / 2);
    EXPECT_NEAR(double(View.Top()), size / 2.0, 1000);
    View.FindFirst("absent");
    View.StopSearch();

    TDialogDriver dialogs;
    dialogs.ExpectMessage();
    View.SelectAll();
    View.CopyToClipboard();
}

TEST_F(HexView, SearchesBothWaysAcrossItsReadingChunks) {
    constexpr uint64_t straddling = 256 * 1024 - 3;
    Open(Folder.Write("text", QByteArray(straddling, ' ') + "Größe" + QByteArray(600'000, '\n') + "GRÖßE"),
         THexViewMode::Text);
    View.FindFirst("größe");
    AwaitSearch();
    EXPECT_EQ(View.Selection().Start, straddling);
    View.FindNext(false);
    AwaitSearch();
    EXPECT_EQ(TextOf(View.VisibleRows().back()), "GRÖßE");
    View.FindNext(true);
    AwaitSearch();
    EXPECT_EQ(View.Selection(), (TByteRange{straddling, straddling + 7}));
}

TEST_F(HexView, SelectsWithTheMouseAndCopiesFromItsMenu) {
    Open(Folder.Write("text", "first line\nhttps://example.org/a?b=1, more\n"), THexViewMode::Text);
    const QPoint secondRow(40, View.viewport()->fontMetrics().height() + 4);
    QTest::mouseDClick(View.viewport(), Qt::LeftButton, {}, {15, 4});
    EXPECT_EQ(ChooseFromMenu("Copy", {}), "first");
    QTest::mouseClick(View.viewport(), Qt::LeftButton, Qt::ShiftModifier, {500, 4});
    EXPECT_EQ(ChooseFromMenu("Copy", {}), "first line");
    EXPECT_EQ(ChooseFromMenu("Copy Link", secondRow), "https://example.org/a?b=1");
    ChooseFromMenu("Select Line", secondRow);
    EXPECT_EQ(ChooseFromMenu("Copy", {}), "https://example.org/a?b=1, more\n");
}

TEST_F(HexView, SurvivesAFileThatShrinksOrIsEmpty) {
    const QString path = Folder.Write("text", QByteArray("line\n").repeated(100'000));
    Open(path, THexViewMode::Text);
    QTest::keyClick(&View, Qt::Key_End);
    for (const int size : {12, 0}) {
        QFile::resize(path, size);
        QTest::keyClick(&View, Qt::Key_PageUp);
        QTest::mouseDClick(View.viewport(), Qt::LeftButton);
        View.grab();
        EXPECT_EQ(View.VisibleRows().size(), size ? 3u : 0u);
    }
}
