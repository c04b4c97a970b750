#include "base/AtomicFile.h"
#include "base/InputFile.h"
#include "frames/UContentFrame.h"
#include "shell/LMXMain.h"
#include "tests/application/Samples.h"
#include "tests/application/SavingUser.h"
#include "tests/support/Waiting.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QListWidget>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// While it lasts, no file grows beyond `room` bytes, whether we write it or a program that we start.
class TFullDisk {
public:
    explicit TFullDisk(qint64 room) {
        getrlimit(RLIMIT_FSIZE, &FBefore);
        const rlimit limit{rlim_t(room), FBefore.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }

    ~TFullDisk() {
        setrlimit(RLIMIT_FSIZE, &FBefore);
        signal(SIGXFSZ, FHandler);
    }

private:
    sighandler_t FHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit FBefore;
};

/// While it lasts, nothing can be made in the folder. Root could all the same, so it acts as nobody.
class TReadOnlyFolder {
public:
    explicit TReadOnlyFolder(const QString& path) : FPath(QFile::encodeName(path)) {
        constexpr uid_t Nobody = 65534;
        chmod(FPath, 0555);
        EXPECT_EQ(seteuid(getuid() == 0 ? Nobody : getuid()), 0);
    }

    ~TReadOnlyFolder() {
        EXPECT_EQ(seteuid(getuid()), 0);
        chmod(FPath, 0755);
    }

private:
    QByteArray FPath;
};

using TStart = std::function<void(TForm1& window)>;

TStart Command(TCommand command) {
    return [command](TForm1& window) { window.Actions()[command]->trigger(); };
}

TStart Button(int text) {
    return [text](TForm1& window) { EXPECT_TRUE(WaitFor([&] { return ClickButton(window, text); })); };
}

void SaveAttachment(TForm1& window) {
    auto* list = window.CurrentFrame()->findChild<QListWidget*>();
    list->setCurrentRow(0);
    list->actions().first()->trigger();
}

void ExtractElsewhere(TForm1& window) {
    window.CurrentFrame()->findChild<QCheckBox*>()->setChecked(false);
    Button(181)(window);
}

struct TSave {
    const char* Name;
    const char* Sample;
    TStart Start = Command(TCommand::FileMenuSaveAsAction);
    const char* Target = nullptr;  ///< Null for one in each format that the dialog offers.
    const char* Written = nullptr; ///< For an extraction: a file in the new folder.
};

const TSave Saves[] = {
    {"Document", "rtf"},
    {"Image", "png"},
    {"Spreadsheet", "csv"},
    {"SourceCode", "cpp"},
    {"PdfText", "pdf"},
    {"PdfPage", "pdf", Button(178)},
    {"Message", "eml"},
    {"Attachment", "eml", SaveAttachment, "table.txt"},
    {"AllAttachments", "eml", Button(8), "table.txt"},
    {"Report", "txt", Command(TCommand::FileMenuExportFileInfoAction)},
    {"Preferences", "txt", Command(TCommand::FileMenuPreferencesAction), "Lumiscope/prefs.ini"},
    {"Associations", "txt", Command(TCommand::FileMenuPreferencesAction), "mimeapps.list"},
    {"VideoConversion", "mkv", Command(TCommand::FileMenuSaveAsAction), "sample.mp4"},
    {"AudioConversion", "mkv", Command(TCommand::FileMenuSaveAsAction), "sample.m4a"},
    {"Extraction", "zip", ExtractElsewhere, "sample", "sample/sample.txt"},
    {"TarballExtraction", "tar.gz", ExtractElsewhere, "sample", "sample/sample.txt"},
};

void PrintTo(const TSave& save, std::ostream* out) {
    *out << save.Name;
}

class FailedSave : public testing::TestWithParam<TSave> {
protected:
    static void SetUpTestSuite() { Samples.emplace(); }
    static void TearDownTestSuite() { Samples.reset(); }

    FailedSave() {
        for (const char* name : UserFolders)
            qputenv(name, Output.Path().toUtf8());
        QDir(Output.Path()).mkdir("Lumiscope");
        Output.Write("Lumiscope/prefs.ini", "[Prefs]\n");
        // The user that root turns into must be able to read both.
        for (const QString& folder : {Output.Path(), QFileInfo(Samples->Path("txt")).path()})
            chmod(QFile::encodeName(folder), 0755);
        Window.emplace(QCoreApplication::applicationFilePath());
        Window->show();
        Window->OpenFile(Samples->Path(GetParam().Sample));
    }

    ~FailedSave() override {
        Window.reset();
        for (const char* name : UserFolders)
            qunsetenv(name);
    }

    QStringList Targets() {
        if (GetParam().Target)
            return {Output.Path(GetParam().Target)};
        TSavingUser user({});
        GetParam().Start(*Window);
        QStringList targets;
        for (const QString& extension : user.OfferedExtensions)
            targets << Output.Path("saved." + extension);
        return targets;
    }

    /// Returns the errors that the user was shown.
    QStringList Save(const QString& target) {
        TSavingUser user(target);
        GetParam().Start(*Window);
        return user.Errors;
    }

    /// All below the output folder, hidden or not, except where the file dialog keeps its own state.
    QStringList Listing() const {
        QStringList paths;
        QDirIterator entry(Output.Path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                           QDirIterator::Subdirectories);
        while (entry.hasNext()) {
            if (const QString path = entry.next(); !path.contains(u"QtProject"))
                paths << path;
        }
        paths.sort();
        return paths;
    }

    template <class TFault> void ExpectNothingLost(const char* fault, const auto& cause, const QString& target) {
        SCOPED_TRACE(fault);
        const QByteArray old = "# The old file\n";
        const QString oldPath = GetParam().Written ? Output.Path(GetParam().Written) : target;
        SaveFile(oldPath, old);
        const QStringList before = Listing();
        const QStringList errors = [&] {
            const TFault inForce(cause);
            return Save(target);
        }();
        EXPECT_EQ(errors.size(), 1) << errors.join(u'\n');
        EXPECT_EQ(ReadFile(oldPath), old);
        EXPECT_EQ(Listing().join(u'\n'), before.join(u'\n'));
    }

    static constexpr const char* UserFolders[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME"};
    static inline std::optional<TSamples> Samples;
    TScratchFolder Output;
    std::optional<TForm1> Window;
};

TEST_P(FailedSave, IsReportedAndLeavesTheOldFile) {
    const QStringList targets = Targets();
    ASSERT_FALSE(targets.isEmpty());
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        ASSERT_EQ(Save(target).join(u'\n'), "");
        const qint64 size = QFileInfo(GetParam().Written ? Output.Path(GetParam().Written) : target).size();
        ASSERT_GT(size, 0);
        ExpectNothingLost<TFullDisk>("a full disk", 0, target);
        ExpectNothingLost<TFullDisk>("a failure halfway", size / 2, target);
        ExpectNothingLost<TFullDisk>("a failure just before the end", size - size / 32 - 1, target);
        ExpectNothingLost<TReadOnlyFolder>("a read-only folder", QFileInfo(target).path(), target);
    }
}

INSTANTIATE_TEST_SUITE_P(Every, FailedSave, testing::ValuesIn(Saves), testing::PrintToStringParamName());

} // namespace
