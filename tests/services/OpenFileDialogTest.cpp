#include "services/OpenFileDialog.h"
#include "base/FileNames.h"
#include "tests/support/Fixtures.h"

#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QStringList Filters = {"Text (*.txt)", "All (*)"};

/// A folder of files whose names are these bytes.
struct TNamedFolder {
    explicit TNamedFolder(std::initializer_list<const char*> names) {
        for (const char* name : names)
            Folder.Write(DecodeFileName(name), "text\n");
    }
    QByteArray Bytes(const char* name) const { return QFile::encodeName(Folder.Path()) + '/' + name; }
    TScratchFolder Folder;
};

QListView& ListOf(TOpenFileDialog& dialog) {
    return *dialog.findChild<QListView*>("listView");
}

/// The rows of the folder on show, once the file-system model has read `plain.txt`.
QModelIndexList ShownRows(TOpenFileDialog& dialog) {
    const QListView& list = ListOf(dialog);
    const auto hasPlain = [&] {
        return !list.model()
                    ->match(list.model()->index(0, 0, list.rootIndex()), Qt::DisplayRole, "plain.txt", -1,
                            Qt::MatchExactly)
                    .isEmpty();
    };
    EXPECT_TRUE(QTest::qWaitFor(hasPlain));
    QModelIndexList rows;
    for (int row = 0; row < list.model()->rowCount(list.rootIndex()); ++row)
        rows << list.model()->index(row, 0, list.rootIndex());
    return rows;
}

QModelIndex RowShown(TOpenFileDialog& dialog, const QString& shown, int which = 0) {
    for (const QModelIndex& row : ShownRows(dialog)) {
        if (row.data().toString() == shown && which-- == 0)
            return row;
    }
    return {};
}

} // namespace

TEST(OpenDialog, ListsTheFilesWhoseNamesAreNotUtf8) {
    const TNamedFolder folder({"bad\xff\xfe.txt", "plain.txt", "pic\xff.png"});
    TOpenFileDialog dialog(nullptr, "Open", folder.Folder.Path(), Filters);
    ASSERT_TRUE(dialog.ForeignNames());
    QStringList shown;
    QList<QByteArray> paths;
    for (const QModelIndex& row : ShownRows(dialog)) {
        shown << row.data().toString();
        paths << EncodeFileName(row.data(QFileSystemModel::FilePathRole).toString());
    }
    // Listed once, under the name filter, with its bytes.
    EXPECT_EQ(shown.count(QStringLiteral("bad\uFFFD\uFFFD.txt")), 1) << shown.join(u", ");
    EXPECT_EQ(shown.count(u"plain.txt"), 1);
    EXPECT_TRUE(paths.contains(folder.Bytes("bad\xff\xfe.txt")));
    EXPECT_FALSE(paths.contains(folder.Bytes("pic\xff.png")));

    const QModelIndex row = RowShown(dialog, QStringLiteral("bad\uFFFD\uFFFD.txt"));
    EXPECT_EQ(row.siblingAtColumn(1).data().toString(), QLocale::system().formattedDataSize(5));
    EXPECT_FALSE(row.data(Qt::DecorationRole).value<QIcon>().isNull());

    // The other type of files lists the picture as well.
    dialog.selectNameFilter("All (*)");
    EXPECT_TRUE(QTest::qWaitFor([&] { return RowShown(dialog, QStringLiteral("pic\uFFFD.png")).isValid(); }));
}

TEST(OpenDialog, OpensTheFileChosenWithItsBytes) {
    // Two names that are shown alike; the one chosen in the list is the one opened.
    const TNamedFolder folder({"bad\xff\xfe.txt", "plain.txt", "twin\xff.txt", "twin\xfe.txt"});
    const auto select = [](TOpenFileDialog& dialog, const QModelIndex& row) {
        QListView& list = ListOf(dialog);
        list.doItemsLayout();
        list.scrollTo(row);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(row).center());
    };
    const struct {
        const char* way;
        const char* name;
        std::function<void(TOpenFileDialog&)> choose;
    } cases[] = {
        {"selected, then Open", "bad\xff\xfe.txt",
         [&](TOpenFileDialog& dialog) {
             select(dialog, RowShown(dialog, QStringLiteral("bad\uFFFD\uFFFD.txt")));
             const auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
             EXPECT_TRUE(buttons->button(QDialogButtonBox::Open)->isEnabled());
             EXPECT_EQ(dialog.findChild<QLineEdit*>("fileNameEdit")->text(), QStringLiteral("bad\uFFFD\uFFFD.txt"));
             buttons->button(QDialogButtonBox::Open)->click();
         }},
        {"the second of two alike", nullptr,
         [&](TOpenFileDialog& dialog) {
             select(dialog, RowShown(dialog, QStringLiteral("twin\uFFFD.txt"), 1));
             dialog.accept();
         }},
        {"Return in the list", "bad\xff\xfe.txt",
         [&](TOpenFileDialog& dialog) {
             select(dialog, RowShown(dialog, QStringLiteral("bad\uFFFD\uFFFD.txt")));
             QTest::keyClick(&ListOf(dialog), Qt::Key_Return);
         }},
        {"its shown name typed", "bad\xff\xfe.txt",
         [](TOpenFileDialog& dialog) {
             ShownRows(dialog);
             dialog.findChild<QLineEdit*>("fileNameEdit")->setText(QStringLiteral("bad\uFFFD\uFFFD.txt"));
             dialog.accept();
         }},
        {"its path typed", "bad\xff\xfe.txt",
         [&](TOpenFileDialog& dialog) {
             dialog.findChild<QLineEdit*>("fileNameEdit")->setText(DecodeFileName(folder.Bytes("bad\xff\xfe.txt")));
             dialog.accept();
         }},
        {"a name of the file-system model", "plain.txt",
         [](TOpenFileDialog& dialog) {
             ShownRows(dialog);
             dialog.findChild<QLineEdit*>("fileNameEdit")->setText("plain.txt");
             dialog.accept();
         }},
    };
    for (const auto& c : cases) {
        TOpenFileDialog dialog(nullptr, "Open", folder.Folder.Path(), Filters);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        c.choose(dialog);
        const QModelIndex second = RowShown(dialog, QStringLiteral("twin\uFFFD.txt"), 1);
        const QByteArray expected =
            c.name ? folder.Bytes(c.name) : EncodeFileName(second.data(QFileSystemModel::FilePathRole).toString());
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.way;
        EXPECT_EQ(EncodeFileName(dialog.ChosenPath()), expected) << c.way;
    }
}
