#include "base/FileNames.h"
#include "base/InputFile.h"
#include "base/ZipWriter.h"
#include "frames/archive/UArchiveExtractForm.h"
#include "frames/archive/UArchiveFrame.h"
#include "services/LocalizedTexts.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Fixtures.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <cstdio>
#include <sys/stat.h>
#include <zlib.h>

namespace {

constexpr int Patience = 120'000;

struct TRarEntry {
    QByteArray Name;
    QByteArray Content;
    uint32_t Mode = S_IFREG | 0644;
};

uint32_t Crc(const QByteArray& bytes) {
    return uint32_t(crc32(0, AsBytes(bytes).data(), uInt(bytes.size())));
}

/// A RAR 4 archive of stored entries, as from a Unix host.
QByteArray MakeRar(const std::vector<TRarEntry>& entries) {
    QByteArray archive = QByteArray::fromHex("526172211a0700 cf907300000d00000000000000");
    for (const TRarEntry& entry : entries) {
        QByteArray header;
        QDataStream out(&header, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        const auto size = uint32_t(entry.Content.size());
        out << uint8_t(0x74) << uint16_t(0x8000) << uint16_t(32 + entry.Name.size()) << size << size << uint8_t(3)
            << Crc(entry.Content) << uint32_t(0x50210000) << uint8_t(20) << uint8_t(0x30) << uint16_t(entry.Name.size())
            << entry.Mode;
        header += entry.Name;
        archive += char(Crc(header)) + (char(Crc(header) >> 8) + header) + entry.Content;
    }
    return archive + QByteArray::fromHex("c43d7b00400700");
}

class ArchiveFrame : public testing::Test {
protected:
    /// Whether the archive was listed, be it while opening or in the background.
    bool Open(const QString& path) {
        Frame = std::make_unique<TArchiveFrame>();
        Frame->SetupFrame();
        QSignalSpy listed(Frame.get(), &TArchiveFrame::Listed);
        try {
            Frame->OpenFile(path);
        } catch (const EError&) {
            return false;
        }
        EXPECT_TRUE(!listed.isEmpty() || listed.wait(Patience));
        return !Listing().startsWith(GetLocalizedString(324));
    }

    QString Listing() const { return Frame->findChild<QPlainTextEdit*>()->toPlainText(); }
    void Extract() const { Frame->findChild<QPushButton*>()->click(); }

    void ExpectPassword(const QString& password) {
        Dialogs.Expect([password](QDialog& form) {
            form.findChild<QLineEdit*>()->setText(password);
            form.accept();
        });
    }

    void ExpectSuccess() {
        Dialogs.Expect([](QDialog& form) {
            const auto complete = [&] { return form.findChild<QLabel*>()->text() == GetLocalizedString(189); };
            EXPECT_TRUE(QTest::qWaitFor([&] { return complete() || !form.isVisible(); }, Patience) && complete());
            form.close();
        });
    }

    /// A file "a.txt" packed by 7z with the given switches.
    QString Pack(const QString& name, const QStringList& switches = {}) const {
        const TScratchFolder source;
        RunProgram("7z", QStringList{"a", source.Path(name), source.Write("a.txt", "alpha")} + switches);
        return Folder.Write(name, ReadFile(source.Path(name)));
    }

    QString Tar(const QString& name, const QString& mode, const QString& additions) const {
        const QString script = "import io, sys, tarfile\n"
                               "def add(name, link=None):\n"
                               "    i = tarfile.TarInfo(name)\n"
                               "    if link: i.type, i.linkname = tarfile.SYMTYPE, link\n"
                               "    else: i.size = 5\n"
                               "    tar.addfile(i, io.BytesIO(b'alpha'))\n"
                               "with tarfile.open(sys.argv[1], sys.argv[2]) as tar: " +
                               additions;
        RunProgram("python3", {"-c", script, Folder.Path(name), mode});
        return Folder.Path(name);
    }

    QStringList Files(const QString& folder = {}) const {
        return QDir(Folder.Path(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    TScratchFolder Folder;
    TDialogDriver Dialogs;
    std::unique_ptr<TArchiveFrame> Frame;
};

TEST_F(ArchiveFrame, ListsAndExtractsIntoANewFolderEachTime) {
    TZipWriter zip;
    zip.Add("dir/", "");
    zip.Add("dir/żółw.txt", "alpha");
    Folder.Write("-ab.jar", "not the archive that a wildcard would find");
    ASSERT_TRUE(Open(Folder.Write("-a*.jar", zip.Finish())));
    EXPECT_EQ(Listing(), GetLocalizedString(323) + "\n\n" + GetLocalizedString(183) + ": 2\n\ndir/\ndir/żółw.txt\n");
    for (const QString folder : {"-a*", "-a*-1"}) {
        ExpectSuccess();
        Extract();
        EXPECT_EQ(ReadFile(Folder.Path(folder + "/dir/żółw.txt")), "alpha");
    }
}

TEST_F(ArchiveFrame, ListsAndExtractsAnArchiveWhoseNameIsNotUtf8) {
    TZipWriter zip;
    zip.Add("a.txt", "alpha");
    const QByteArray folder = QFile::encodeName(Folder.Path());
    const QByteArray path = folder + "/odd\xff.zip";
    FILE* file = std::fopen(path.constData(), "w");
    ASSERT_TRUE(file);
    const QByteArray bytes = zip.Finish();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file);
    std::fclose(file);
    ASSERT_TRUE(Open(DecodeFileName(path)));
    EXPECT_TRUE(Listing().endsWith("\n\na.txt\n")) << Listing().toStdString();
    // Beside the archive, in a folder of its name.
    ExpectSuccess();
    Extract();
    EXPECT_EQ(ReadFile(DecodeFileName(folder + "/odd\xff/a.txt")), "alpha");
}

TEST_F(ArchiveFrame, UnpacksTarballsAndLeavesNoIntermediateFile) {
    const struct {
        QString name, mode, folder;
    } cases[] = {
        {"a.tar.gz", "w:gz", "a"}, {"b.tar.bz2", "w:bz2", "b"}, {"c.txz", "w:xz", "c"}, {"d.TGZ", "w:gz", "d"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Open(Tar(c.name, c.mode, "add('a.tar'); add('x')")));
        EXPECT_TRUE(Listing().endsWith('\n' + c.folder + ".tar   -- " + GetLocalizedString(322))) << Listing();
        ExpectSuccess();
        Extract();
        EXPECT_EQ(Files(c.folder), QStringList({"a.tar", "x"})) << c.name;
    }
}

// A package is an ar archive whose data.tar holds its files; 7-Zip shows only that tarball when it can decompress it,
// and the package's members otherwise (zstd, or none).
TEST_F(ArchiveFrame, UnpacksTheFilesOfADebianPackage) {
    const QString script =
        "import io, subprocess, sys, tarfile\n"
        "packed = sys.argv[2] if sys.argv[2] in ('xz', 'gz') else ''\n"
        "ending = '' if sys.argv[2] == 'none' else '.' + sys.argv[2]\n"
        "def tarball(files):\n"
        "    b = io.BytesIO()\n"
        "    with tarfile.open(fileobj=b, mode='w:' + packed) as t:\n"
        "        for name, data in files:\n"
        "            i = tarfile.TarInfo(name); i.size = len(data); t.addfile(i, io.BytesIO(data))\n"
        "    if sys.argv[2] == 'zst':\n"
        "        return subprocess.run(['zstd', '-q', '-c'], input=b.getvalue(), capture_output=True).stdout\n"
        "    return b.getvalue()\n"
        "members = [('debian-binary', b'2.0\\n'),\n"
        "           ('control.tar' + ending, tarball([('./control', b'Package: tide\\n')])),\n"
        "           ('data.tar' + ending, tarball([('./usr/share/doc/tide/README', b'noon')]))]\n"
        "out = b'!<arch>\\n'\n"
        "for name, data in members:\n"
        "    out += b'%-16s%-12s%-6s%-6s%-8s%-10s`\\n' % (name.encode(), b'0', b'0', b'0', b'100644',\n"
        "                                             str(len(data)).encode()) + data + b'\\n' * (len(data) % 2)\n"
        "open(sys.argv[1], 'wb').write(out)\n";
    const bool hasZstd = !QStandardPaths::findExecutable("zstd").isEmpty();
    if (!hasZstd)
        std::printf("zstd is missing: a package compressed with it is not tried\n");
    for (const QString compression : {"xz", "gz", "zst", "none"}) {
        if (compression == u"zst" && !hasZstd)
            continue;
        const QString name = "tide_1.0_" + compression;
        RunProgram("python3", {"-c", script, Folder.Path(name + ".deb"), compression});
        ASSERT_TRUE(Open(Folder.Path(name + ".deb")));
        EXPECT_EQ(Listing(), GetLocalizedString(183) + ": 1\n\ndata.tar   -- " + GetLocalizedString(322)) << name;
        ExpectSuccess();
        Extract();
        EXPECT_EQ(Files(name), QStringList{"usr"}) << name;
        EXPECT_EQ(ReadFile(Folder.Path(name + "/usr/share/doc/tide/README")), "noon") << name;
    }
}

TEST_F(ArchiveFrame, AsksBeforeCancelling) {
    TDecompressArchive archive(Tar("a.tgz", "w:gz", "add('x')"));
    archive.ListFiles([](int) { return true; });
    for (const auto answer : {QMessageBox::Yes, QMessageBox::No}) {
        {
            TArchiveExtractForm form(nullptr, archive, Folder.Path("out"));
            form.show();
            Dialogs.ExpectMessage(answer);
            form.close();
            ASSERT_EQ(form.isVisible(), answer == QMessageBox::No);
            const auto complete = [&] { return form.findChild<QLabel*>()->text() == GetLocalizedString(189); };
            EXPECT_TRUE(answer == QMessageBox::Yes || QTest::qWaitFor(complete, Patience));
        }
        EXPECT_EQ(QFileInfo::exists(Folder.Path("out")), answer == QMessageBox::No);
    }
    EXPECT_EQ(Files("out"), QStringList{"x"});
}

TEST_F(ArchiveFrame, AsksAgainAfterAWrongPasswordForEntries) {
    for (const QString name : {"a.zip", "b.7z"}) {
        ASSERT_TRUE(Open(Pack(name, {"-psecret"})));
        ExpectPassword("wrong");
        // The extraction that fails closes its form by itself, perhaps before the driver has seen it.
        const auto answer = [this](const auto& again, QDialog& form) -> void {
            if (auto* edit = form.findChild<QLineEdit*>()) {
                edit->setText("secret");
                form.accept();
                return ExpectSuccess();
            }
            Dialogs.Expect([again](QDialog& next) { again(again, next); });
        };
        Dialogs.Expect([answer](QDialog& form) { answer(answer, form); });
        Extract();
        EXPECT_EQ(ReadFile(Folder.Path(name.left(1) + "/a.txt")), "alpha");
    }
}

TEST_F(ArchiveFrame, TakesAwayWhatAWrongPasswordLeftEvenUnderANameThatIsNotUtf8) {
    // Told that names are UTF-8, 7z writes them as they are, and creates each entry before it finds the password wrong.
    const QByteArray packed = ReadFile(Pack("a.zip", {"-psecret", "-mcu=on"}));
    TDecompressArchive archive(Folder.Write("b.zip", QByteArray(packed).replace("a.txt", "\xFF.txt")));
    archive.ListFiles([](int) { return true; });
    archive.Password = "wrong";
    TArchiveExtractForm form(nullptr, archive, Folder.Path("b"));
    QSignalSpy finished(&form, &QDialog::finished);
    form.show();
    ASSERT_TRUE(finished.wait(Patience));
    EXPECT_EQ(finished[0][0].toInt(), TArchiveExtractForm::WrongPassword);
    EXPECT_FALSE(QFileInfo::exists(Folder.Path("b")));
}

TEST_F(ArchiveFrame, AsksOnceForEncryptedHeaders) {
    const QString path = Pack("a.7z", {"-psécret", "-mhe"});
    Dialogs.Expect([](QDialog& form) { form.reject(); });
    EXPECT_FALSE(Open(path));

    ExpectPassword("wrong");
    ExpectPassword("sécret");
    ASSERT_TRUE(Open(path));
    ExpectSuccess();
    Extract();
    EXPECT_EQ(ReadFile(Folder.Path("a/a.txt")), "alpha");
}

TEST_F(ArchiveFrame, RefusesWhatIsDamagedAndExtractsNothingFromAnEmptyArchive) {
    EXPECT_FALSE(Open(Folder.Write("text.zip", "plain text")));
    EXPECT_FALSE(Open(Folder.Write("cut.7z", ReadFile(Pack("whole.7z")).chopped(20))));

    ASSERT_TRUE(Open(Folder.Write("empty.zip", TZipWriter().Finish())));
    Dialogs.ExpectMessage();
    Extract();
    EXPECT_EQ(Dialogs.Messages(), QStringList{GetLocalizedString(324)});
}

TEST_F(ArchiveFrame, ReportsDamagedContentAsAFailure) {
    for (const QByteArray& whole : {MakeRar({{"a.txt", "alpha"}}), ReadFile(Pack("a.zip", {"-mx0"}))}) {
        TDecompressArchive archive(Folder.Write("damaged.cbr", QByteArray(whole).replace("alpha", "omega")));
        archive.ListFiles([](int) { return true; });
        EXPECT_THROW(archive.ExtractAll(Folder.Path("out"), [](int) { return true; }), EFormatError);
        EXPECT_THROW(archive.ExtractAll(Folder.Path("out"), [](int) { return false; }), EArchiveCancelled);
    }
}

TEST_F(ArchiveFrame, WritesNothingOutsideTheOutputFolder) {
    const QByteArray outside = Folder.Path().toUtf8();
    const QString archives[] = {
        Tar("evil.tar", "w",
            QString("add('good'); add('../up'); add('%1/absolute'); add('l', '..'); add('l/via'); add('m', '%1'); "
                    "add('m/via')")
                .arg(Folder.Path())),
        Folder.Write("evil.rar", MakeRar({{"good", "alpha"},
                                          {"..\\up", "x"},
                                          {outside + "/absolute", "x"},
                                          {"l", "..", S_IFLNK | 0777},
                                          {"l\\via", "x"},
                                          {"m", outside, S_IFLNK | 0777},
                                          {"m\\via", "x"}})),
    };
    for (const QString& path : archives) {
        TDecompressArchive archive(path);
        archive.ListFiles([](int) { return true; });
        EXPECT_THROW(archive.ExtractAll(Folder.Path("out"), [](int) { return true; }), EFormatError);
        EXPECT_EQ(ReadFile(Folder.Path("out/good")), "alpha");
        EXPECT_EQ(Files(), QStringList({"evil.rar", "evil.tar", "out"})) << path;
        QDir(Folder.Path("out")).removeRecursively();
    }
}

TEST_F(ArchiveFrame, ListsEveryEntryOfALargeArchive) {
    TZipWriter zip;
    for (int index = 1; index <= 5000; ++index)
        zip.Add(QString::number(index), "");
    ASSERT_TRUE(Open(Folder.Write("many.zip", zip.Finish())));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Listing().endsWith("\n4999\n5000\n"); }, Patience));
    EXPECT_EQ(Listing().count(u'\n'), 5002);
}

} // namespace
