#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/FileNames.h"
#include "base/InputFile.h"
#include "base/MappedFile.h"
#include "base/Paths.h"
#include "tests/support/Fixtures.h"

#include <QDir>
#include <QScopeGuard>
#include <dirent.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(Files, OnlyRegularFilesOpenAndNoneBlocks) {
    const TScratchFolder folder;
    ASSERT_EQ(mkfifo(qPrintable(folder.Path("pipe")), 0600), 0);
    for (const QString& path : {folder.Path("pipe"), folder.Path("absent"), folder.Path(), QString("/dev/zero")}) {
        EXPECT_THROW(ReadFile(path), EFileError) << path;
        EXPECT_THROW(TMappedFile{path}, EFileError) << path;
    }
    EXPECT_TRUE(TMappedFile(folder.Write("empty", {})).Bytes().empty());
}

TEST(Files, AFileMayShrinkWhileOpen) {
    const TScratchFolder folder;
    const TInputFile file(folder.Write("log", "0123456789"));
    QFile::resize(file.Path(), 4);
    EXPECT_EQ(file.Read(2, 8), "23");
    EXPECT_EQ(file.Read(6, 2), "");
}

TEST(Files, AnAbandonedSaveLeavesNoTrace) {
    const TScratchFolder folder;
    const QString path = folder.Write("old", "old");
    TAtomicFile(path).Write(AsBytes("new"));
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old"});
    EXPECT_THROW(SaveFile(folder.Path("absent/new"), AsBytes("new")), EFileError);
}

TEST(Files, ASaveThatFillsTheDiskSaysSoAndKeepsTheOldFile) {
    const TScratchFolder folder;
    const QByteArray disk = QFile::encodeName(folder.Path());
    if (mount("tmpfs", disk, "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "Only root can make a small file system.";
    const auto unmount = qScopeGuard([&] { umount(disk); });
    const QString path = folder.Write("old.txt", "old");
    // The first write comes up short, the next fails.
    const QByteArray tooMuch(200'000, 'x');
    const std::function<void()> saves[] = {
        [&] { SaveFile(path, tooMuch); },
        [&] {
            TAtomicFile file(path);
            file.Device().write(tooMuch);
            file.Commit();
        },
    };
    for (const auto& save : saves) {
        try {
            save();
            ADD_FAILURE() << "The save succeeded";
        } catch (const EFileError& error) {
            EXPECT_TRUE(error.Message().endsWith(": No space left on device.")) << error.Message();
        }
        EXPECT_EQ(ReadFile(path), "old");
        EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.txt"});
    }
}

TEST(Files, ANameFromAFileChoosesNoFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"../../etc/passwd", "passwd"}, {"C:\\Temp\\a.txt", "a.txt"}, {"..", "fallback"}, {"a/", "fallback"},
        {"a\nb.txt", "ab.txt"},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(SafeFileName(name, "fallback"), safe);
    const QString shortened = SafeFileName(QString(300, u'語') + ".pdf", {});
    EXPECT_LE(shortened.toUtf8().size(), 255);
    EXPECT_TRUE(shortened.endsWith(".pdf"));
}

TEST(Files, AMappedFileThatShrinksReadsAsZeros) {
    const TScratchFolder folder;
    const QString path = folder.Write("growing.log", QByteArray(1 << 20, 'x'));
    const TMappedFile file(path);
    ASSERT_TRUE(QFile::resize(path, 1));
    EXPECT_EQ(file.Bytes().back(), 0);
    EXPECT_EQ(file.Bytes()[1 << 19], 0);
    EXPECT_EQ(file.Bytes().front(), 'x');
}

/// Runs `check` in a child process, where the environment and the user may change freely; its failures are counted.
int FailuresInChild(const std::function<int()>& check) {
    const pid_t child = fork();
    if (child == 0)
        _exit(check());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(Files, WithoutHomeTheUserDatabaseNamesItOrNothingIsKept) {
    const auto withoutHome = [](uid_t user, const char* expectedHome) {
        return [=] {
            qunsetenv("HOME");
            if (user != getuid() && setuid(user) != 0)
                return 50;
            const QString config = UserFolder(QStandardPaths::GenericConfigLocation);
            return int(UserHome() != expectedHome) + int(qgetenv("HOME") != expectedHome) +
                   int(config != (*expectedHome ? QString(expectedHome) + "/.config" : QString()));
        };
    };
    const passwd* me = getpwuid(getuid());
    ASSERT_TRUE(me && me->pw_dir);
    EXPECT_EQ(FailuresInChild(withoutHome(getuid(), me->pw_dir)), 0);
    // A user that the database does not know.
    constexpr uid_t Stranger = 54321;
    if (getuid() == 0 && !getpwuid(Stranger)) {
        EXPECT_EQ(FailuresInChild(withoutHome(Stranger, "")), 0);
    }
}

TEST(FileNames, KeepEveryByteOfANameThatIsNotUtf8) {
    const struct {
        QByteArray bytes;
        const char16_t* shown;
    } cases[] = {
        {"plain.txt", u"plain.txt"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", u"caf\u00e9 \u20ac \U0001F600"},
        {"bad\xff\xfe\xc3name.txt", u"bad\uFFFD\uFFFD\uFFFDname.txt"},
        // An overlong slash, an encoded surrogate and a sequence cut short are no UTF-8 either.
        {"a\xc0\xaf"
         "b",
         u"a\uFFFD\uFFFDb"},
        {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"end\xe2\x82", u"end\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        const QString name = DecodeFileName(c.bytes);
        EXPECT_EQ(EncodeFileName(name), c.bytes) << c.bytes.toHex().constData();
        EXPECT_EQ(ShownFileName(name), QString::fromUtf16(c.shown)) << c.bytes.toHex().constData();
        EXPECT_EQ(HasForeignBytes(name), QString::fromUtf8(c.bytes).contains(QChar::ReplacementCharacter));
    }
    // As the desktop's file dialog names a file.
    EXPECT_EQ(EncodeFileName(LocalPathOfUrl(QUrl("file:///tmp/a%FF%C3%A9%20b.txt"))), "/tmp/a\xff\xc3\xa9 b.txt");
    EXPECT_EQ(LocalPathOfUrl(QUrl("https://example.org/a.txt")), QString());
}

TEST(FileNames, AFileNamedWithBytesThatAreNotUtf8OpensAndSavesUnderItsOwnName) {
    const TScratchFolder folder;
    const QByteArray raw = QFile::encodeName(folder.Path()) + "/bad\xff\xfe.txt";
    const QString path = DecodeFileName(raw);
    FILE* file = std::fopen(raw.constData(), "w");
    ASSERT_TRUE(file);
    std::fputs("old", file);
    std::fclose(file);

    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(QFileInfo(TReachablePath(path).Path()).size(), 3);
    SaveFile(path, QByteArray("new"));
    EXPECT_EQ(ReadFile(path), "new");
    // A new file of such a name, in a folder of such a name.
    const QByteArray rawFolder = QFile::encodeName(folder.Path()) + "/in\xfe";
    ASSERT_EQ(mkdir(rawFolder.constData(), 0700), 0);
    SaveFile(DecodeFileName(rawFolder + "/out\xff.txt"), QByteArray("made"));
    EXPECT_EQ(ReadFile(DecodeFileName(rawFolder + "/out\xff.txt")), "made");

    const auto namesIn = [](const QByteArray& folderBytes) {
        QList<QByteArray> names;
        DIR* listing = opendir(folderBytes.constData());
        for (const dirent* entry; listing && (entry = readdir(listing));) {
            if (entry->d_name[0] != '.')
                names << entry->d_name;
        }
        closedir(listing);
        std::ranges::sort(names);
        return names;
    };
    EXPECT_EQ(namesIn(QFile::encodeName(folder.Path())), (QList<QByteArray>{"bad\xff\xfe.txt", "in\xfe"}));
    EXPECT_EQ(namesIn(rawFolder), QList<QByteArray>{"out\xff.txt"});
    EXPECT_THROW(SaveFile(DecodeFileName(rawFolder + "/absent\xff/x.txt"), QByteArray("x")), EFileError);
}
