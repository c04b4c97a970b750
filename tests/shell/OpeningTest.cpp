#include "base/CodePages.h"
#include "base/FileNames.h"
#include "base/InputFile.h"
#include "base/MappedFile.h"
#include "services/LocalizedTexts.h"
#include "tests/shell/WindowFixture.h"

#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <sys/stat.h>

namespace {

class Opening : public TWindowFixture {
protected:
    bool Drop(const QList<QUrl>& addresses, QWidget* target = nullptr) {
        target = target ? target : Window.get();
        QMimeData data;
        data.setUrls(addresses);
        QDragEnterEvent enter({}, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QDropEvent drop({}, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        if (enter.isAccepted())
            QApplication::sendEvent(target, &drop);
        return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
    }

    QStringList GroupTitles() const {
        QStringList titles;
        for (const TFileInfoGroup& group : Window->Views().CurrentFileInfo().FigList)
            titles << group.Title;
        return titles;
    }
};

} // namespace

TEST_F(Opening, FromTheCommandLineTheDialogAndADrop) {
    Start(Folder.Write("first.pdf", ""));
    ASSERT_TRUE(WaitFor([&] { return Frame(); }));
    EXPECT_EQ(Window->windowTitle(), "first.pdf - Lumiscope");
    EXPECT_EQ(QSize(Frame()->ParentWidth, Frame()->ParentHeight), Frame()->size());
    EXPECT_EQ(GroupTitles().join('|'), "General|Own|Further|Attributes|File Type Database");

    auto* splitter = Window->findChild<QSplitter*>();
    EXPECT_EQ(splitter->sizes()[0], 236);
    splitter->setSizes({400, 300});
    Dialogs.ExpectFileDialog(Folder.Write("second", ""));
    Press("Ctrl+O");
    EXPECT_EQ(splitter->sizes()[0], 236);
    EXPECT_EQ(GroupTitles().join('|'), "General|Attributes");
    EXPECT_EQ(TFakeFrame::Calls, QStringList{"TearDown"});

    EXPECT_FALSE(Drop({QUrl("https://example.org/a.png")}));
    EXPECT_TRUE(Drop({QUrl::fromLocalFile(Folder.Write("third.png", "")), QUrl::fromLocalFile(Folder.Path("second"))}));
    EXPECT_TRUE(WaitFor([&] { return Window->windowTitle() == "third.png - Lumiscope"; }));

    EXPECT_TRUE(Drop({QUrl::fromLocalFile(Folder.Path("first.pdf"))}, new QLineEdit(Frame())));
    EXPECT_TRUE(WaitFor([&] { return Window->windowTitle() == "first.pdf - Lumiscope"; }));

    Dialogs.Expect([&](QDialog& about) {
        EXPECT_FALSE(Drop({QUrl::fromLocalFile(Folder.Path("second"))}));
        about.accept();
    });
    Trigger(TCommand::HelpAction);
}

TEST_F(Opening, AnOddNameOpensAndShowsOnOneLineInTheTitle) {
    const std::pair<QByteArray, const char16_t*> cases[] = {
        {"two\nlines.txt", u"two\uFFFDlines.txt - Lumiscope"},
        {"bad\xff\xfename.txt", u"bad\uFFFD\uFFFDname.txt - Lumiscope"},
    };
    for (const auto& [name, title] : cases) {
        const QByteArray path = QFile::encodeName(Folder.Path()) + '/' + name;
        FILE* file = std::fopen(path.constData(), "w");
        ASSERT_TRUE(file);
        std::fclose(file);
        // As lx takes the name from its command line, and as a file manager drops it.
        Start(DecodeFileName(path));
        ASSERT_TRUE(WaitFor([&] { return Frame(); })) << name.constData();
        EXPECT_EQ(Window->windowTitle(), QString::fromUtf16(title));
        EXPECT_TRUE(Drop({QUrl::fromLocalFile(Folder.Write("other.txt", ""))}));
        EXPECT_TRUE(WaitFor([&] { return Window->windowTitle() == "other.txt - Lumiscope"; }));
        EXPECT_TRUE(Drop({QUrl::fromEncoded("file://" + path.toPercentEncoding("/"))}));
        EXPECT_TRUE(WaitFor([&] { return Window->windowTitle() == QString::fromUtf16(title); })) << name.constData();
    }
}

TEST_F(Opening, AFrameThatFailsGivesWayToTheDefaultView) {
    Open("a.pdf", "throw");
    EXPECT_TRUE(LabelsOf(*Window->CurrentFrame()).contains("The header is damaged."));
    EXPECT_FALSE(IsEnabled(TCommand::FileMenuSaveAsAction));
    Open("a.pages", "fail");
    EXPECT_TRUE(LabelsOf(*Window->CurrentFrame()).contains("* PAGES files"));
    Open("a.key", "image only");
    EXPECT_EQ(Window->Views().ShownKind(), TViewerKind::Image);
    EXPECT_EQ(Frame()->ParentWidth, 0);
    Window->OpenFile(Folder.Path());
    Trigger(TCommand::ViewMenuHexViewAction);
    EXPECT_EQ(Window->Views().ShownKind(), TViewerKind::Default);
}

TEST_F(Opening, MapsTheFileOnceForEveryFrameThatItTries) {
    Start();
    // The package's preview is looked for by one frame, its picture by another.
    for (const auto& [name, frames] : {std::pair("a.key", 2), std::pair("a.png", 1)}) {
        const QString path = Folder.Write(name, "image only");
        const int mapped = TMappedFile::MappingCount();
        TFakeFrame::ReadFromTheWindowsMapping = 0;
        Window->OpenFile(path);
        EXPECT_EQ(Window->Views().ShownKind(), TViewerKind::Image) << name;
        EXPECT_EQ(TMappedFile::MappingCount() - mapped, 1) << name;
        EXPECT_EQ(TFakeFrame::ReadFromTheWindowsMapping, frames) << name;
    }
}

// Its name may end as a picture's does, yet a folder is not read as one.
TEST_F(Opening, AFolderGetsTheDefaultViewThatSaysItIsAFolder) {
    QDir(Folder.Path()).mkdir("photos.png");
    const QString folder = Folder.Path("photos.png");
    const auto expectFolder = [&](const char* road) {
        EXPECT_EQ(Window->Views().ShownKind(), TViewerKind::Default) << road;
        QCoreApplication::processEvents();
        EXPECT_TRUE(LabelsOf(*Window->CurrentFrame()).contains(GetLocalizedString(464))) << road;
        EXPECT_EQ(GroupTitles().join('|'), "General|Attributes") << road;
        const TFileInfoGroup& general = Window->Views().CurrentFileInfo().FigList.front();
        QStringList labels;
        for (const TFileInfoItem& item : general.FiiList)
            labels << item.TheLabel + ' ' + item.Description;
        EXPECT_TRUE(labels.contains("Type: Folder")) << labels.join(", ") << road;
        EXPECT_FALSE(labels.join(' ').contains("Size:")) << road;
    };
    Start(folder);
    ASSERT_TRUE(WaitFor([&] { return Window->CurrentFrame(); }));
    expectFolder("command line");
    Open("a.pdf");
    EXPECT_TRUE(Drop({QUrl::fromLocalFile(folder)}));
    EXPECT_TRUE(WaitFor([&] { return Window->windowTitle() == "photos.png - Lumiscope"; }));
    expectFolder("drop");
}

TEST_F(Opening, WhatCannotBeReadGetsAMessageAndLeavesTheOpenFile) {
    Open("a.pdf");
    ASSERT_EQ(mkfifo(qUtf8Printable(Folder.Path("pipe.txt")), 0600), 0);
    for (const QString& path : {Folder.Path("missing.txt"), Folder.Path("pipe.txt"), QString("/dev/zero"),
                                QString("https://example.org/a.png")}) {
        Dialogs.ExpectMessage();
        Window->OpenFile(path);
        EXPECT_EQ(Window->windowTitle(), "a.pdf - Lumiscope");
    }
    EXPECT_TRUE(TFakeFrame::Calls.isEmpty());
}

TEST_F(Opening, EditsAreLostOnlyWhenTheUserSaysSo) {
    Open("a.pdf");
    Open("a.txt");
    Frame()->Modified = true;
    for (const auto answer : {QMessageBox::Cancel, QMessageBox::Yes}) {
        Dialogs.ExpectMessage(answer).ExpectMessage(answer).ExpectMessage(answer);
        EXPECT_FALSE(Window->close());
        Trigger(TCommand::FileMenuOpenAction);
        Drop({QUrl::fromLocalFile(Folder.Path("a.pdf"))});
        ASSERT_TRUE(WaitFor([&] { return Dialogs.IsDone(); }));
        EXPECT_TRUE(Frame()->Modified);
    }
    Frame()->SaveSucceeds = true;
    Dialogs.ExpectMessage(QMessageBox::Yes);
    EXPECT_TRUE(Window->PerformSaveAsIfNeeded());
    Frame()->SaveSucceeds = false;
    Dialogs.ExpectMessage(QMessageBox::No);
    EXPECT_TRUE(Window->close());
}

TEST_F(Opening, ASaveAsFillsTheInformationAgain) {
    Open("a.ex", "four");
    const auto size = [&] { return Window->Views().CurrentFileInfo().FigList.front().FiiList.at(2).Description; };
    const QString before = size();
    // As a frame that saves over its own file.
    Folder.Write("a.ex", QByteArray(2000, 'x'));
    for (const bool saved : {false, true}) {
        Frame()->SaveSucceeds = saved;
        Trigger(TCommand::FileMenuSaveAsAction);
        EXPECT_EQ(size() == before, !saved) << size();
    }
    EXPECT_EQ(GroupTitles().join('|'), "General|Own|Further|Attributes|File Type Database");
}

TEST_F(Opening, TheReportHoldsAllTheInformation) {
    Open("a.ex");
    Dialogs.ExpectFileDialog(Folder.Path("report"));
    Press("Ctrl+Shift+X");
    const QByteArray bytes = ReadFile(Folder.Path("report.txt"));
    const QString report = DecodeTextFile(AsBytes(bytes));
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE*"));
    EXPECT_TRUE(report.contains("*\r\n\r\n" + Folder.Path("a.ex") + "\r\n\r\nGeneral\r\n-------\r\nType: ")) << report;
    EXPECT_TRUE(report.contains("Own\r\n---\r\nPages: 3\r\n\r\n"));
    EXPECT_TRUE(report.endsWith("Popularity: 1/5\r\nDeveloper: N/A\r\n \r\n\r\n"));

    Dialogs.ExpectFileDialog("/proc/report.txt").ExpectMessage();
    Trigger(TCommand::FileMenuExportFileInfoAction);
}
