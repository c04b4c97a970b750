#include "base/FileNames.h"
#include "frames/av/UAVConvertForm.h"
#include "services/LocalizedTexts.h"
#include "tests/frames/av/Clips.h"
#include "tests/support/DialogDriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace {

class ConvertForm : public testing::Test {
protected:
    void Start(const QString& source, int page, int preset) {
        Form = std::make_unique<TAVConvertForm>(nullptr, source, false);
        Form->show();
        Form->findChild<QLineEdit*>()->setText(Output.Path());
        auto* pages = Form->findChild<QTabWidget*>();
        pages->setCurrentIndex(page);
        pages->currentWidget()->findChild<QComboBox*>()->setCurrentIndex(preset);
        Button(202)->click();
    }

    QPushButton* Button(int captionId) const {
        for (QPushButton* button : Form->findChildren<QPushButton*>()) {
            if (button->isVisible() && button->text() == GetLocalizedString(captionId))
                return button;
        }
        return nullptr;
    }

    QStringList Written() const {
        return QDir(Output.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    TScratchFolder Input;
    TScratchFolder Output;
    TDialogDriver Dialogs;
    std::unique_ptr<TAVConvertForm> Form;
};

TEST_F(ConvertForm, WritesWhatEachPresetPromises) {
    const QString source = MakeClip(Input.Path("-clip.mkv"), "0.3");
    const char* video[] = {"64,48 aac,48000",    "64,48 aac,48000",    "64,48 aac,48000",    "1920,1080 aac,48000",
                           "1280,720 aac,48000", "1280,720 aac,48000", "1024,768 aac,44100", "800,600 aac,44100",
                           "640,480 aac,48000",  "640,480 aac,48000",  "640,360 aac,48000",  "640,360 aac,48000"};
    const auto check = [&](int page, int preset, const QString& extension, int number, const QString& streams) {
        Start(source, page, preset);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Button(1) || Button(202); }, Patience) && Button(1));
        const QString name = "-clip" + (number ? '-' + QString::number(number) : QString()) + extension;
        const QString entries = "stream=codec_name,width,height,sample_rate";
        const QString found =
            RunProgram("ffprobe", {"-v", "error", "-of", "csv=p=0", "-show_entries", entries, Output.Path(name)});
        EXPECT_EQ(found.simplified(), streams) << name;
    };
    for (int preset = 0; preset < 12; ++preset)
        check(0, preset, ".mp4", preset, QString("mpeg4,") + video[preset]);
    for (int preset = 0; preset < 4; ++preset)
        check(1, preset, ".m4a", preset, preset < 3 ? "aac,48000" : "aac,44100");
    for (int preset = 4; preset < 9; ++preset)
        check(1, preset, ".mp3", preset - 4, "mp3,44100");
    EXPECT_EQ(Written().size(), 21);
}

// The field took the focus and ignored typing, and it showed the home folder.
TEST_F(ConvertForm, StartsBesideTheFileAndTakesAFolderTypedIn) {
    const QString source = MakeClip(Input.Path("clip.mkv"), "0.3");
    QDir(Input.Path()).mkdir("out");
    Form = std::make_unique<TAVConvertForm>(nullptr, source, true);
    Form->show();
    auto* field = Form->findChild<QLineEdit*>();
    EXPECT_EQ(field->text(), Input.Path());
    field->clear();
    QTest::keyClicks(field, "missing");
    Dialogs.ExpectMessage();
    Button(202)->click();
    EXPECT_EQ(Dialogs.Messages().size(), 1);
    field->clear();
    QTest::keyClicks(field, "out");
    Button(202)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Button(1) || Button(202); }, Patience) && Button(1));
    EXPECT_TRUE(QFileInfo::exists(Input.Path("out/clip.m4a")));
}

// Only the first audio track was kept, and no subtitles.
TEST_F(ConvertForm, KeepsEveryAudioTrackAndTheSubtitlesWhereTheFileCanHoldThem) {
    const QString source = MakeFilmWithTracks(Input, "film.mkv");
    const struct {
        int page, preset;
        const char *name, *streams;
    } cases[] = {
        {0, 0, "film.mp4", "mpeg4,und|aac,eng|aac,fra|mov_text,eng"},
        {1, 0, "film.m4a", "aac,eng|aac,fra"},
        {1, 4, "film.mp3", "mp3"},
    };
    for (const auto& c : cases) {
        Start(source, c.page, c.preset);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Button(1) || Button(202); }, Patience) && Button(1)) << c.name;
        const QString found = RunProgram("ffprobe", {"-v", "error", "-of", "csv=p=0", "-show_entries",
                                                     "stream=codec_name:stream_tags=language", Output.Path(c.name)});
        EXPECT_EQ(found.trimmed().split(u'\n').join(u'|'), QString(c.streams)) << c.name;
        Form.reset();
    }
}

TEST_F(ConvertForm, ConvertsAFileWhoseNameIsNotUtf8UnderThatName) {
    const QByteArray raw = QFile::encodeName(Input.Path()) + "/clip\xff.mkv";
    ASSERT_EQ(std::rename(QFile::encodeName(MakeClip(Input.Path("clip.mkv"), "0.3")).constData(), raw.constData()), 0);
    // A file of the name that the result would take is not replaced.
    const QByteArray taken = QFile::encodeName(Output.Path()) + "/clip\xff.m4a";
    FILE* file = std::fopen(taken.constData(), "w");
    ASSERT_TRUE(file);
    std::fclose(file);
    Start(DecodeFileName(raw), 1, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Button(1) || Button(202); }, Patience) && Button(1));
    // QProcess would pass the name's bytes on as others; the shell passes them as they are.
    const QString found = RunProgram(
        "sh",
        {"-c", R"sh(ffprobe -v error -of csv=p=0 -show_entries stream=codec_name "$0$(printf '/clip\377-1.m4a')")sh",
         Output.Path()});
    EXPECT_EQ(found.trimmed(), "aac");
}

TEST_F(ConvertForm, LeavesNothingBehindWhenCancelledOrFailing) {
    const QString silent = MakeClip(Input.Path("silent.avi"), "600", {"-an"});
    Start(silent, 0, 3);
    Dialogs.ExpectMessage(QMessageBox::No).ExpectMessage(QMessageBox::Yes);
    Form->close();
    ASSERT_FALSE(Button(202));
    Button(2)->click();
    EXPECT_TRUE(Button(202));
    EXPECT_EQ(Written(), QStringList());

    for (const QString& source : {silent, Input.Path("missing.avi")}) {
        Dialogs.ExpectMessage();
        const qsizetype before = Dialogs.Messages().size();
        Start(source, 1, 4);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Dialogs.Messages().size() > before; }, Patience));
        EXPECT_TRUE(Dialogs.Messages().last().startsWith(GetLocalizedString(source == silent ? 333 : 331)));
        EXPECT_EQ(Written(), QStringList());
    }
}

} // namespace
