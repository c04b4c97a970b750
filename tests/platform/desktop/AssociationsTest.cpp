#include "platform/desktop/Associations.h"
#include "base/AtomicFile.h"
#include "base/InputFile.h"
#include "tests/support/Fixtures.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(Associations, ComeAndGoWithoutTouchingOtherPrograms) {
    const QString list = TMimeApps::UserListPaths().last();
    const QByteArray theirs = "# Mine\n[Default Applications]\nimage/png=paint.desktop;\ntext/html=web.desktop\n\n"
                              "[Added Associations]\ntext/html=web.desktop;\n";
    QDir().mkpath(QFileInfo(list).path());
    SaveFile(list, theirs);
    const auto associations = [] { return TAssociations({"ours.desktop", "Ours", "", "ours %f"}, "lx.document"); };

    associations().Apply({{"png", true}, {"pdf", true}, {"html", false}, {"nosuchtype", true}});
    EXPECT_TRUE(ReadFile(list).contains("image/png=ours.desktop;paint.desktop;\ntext/html=web.desktop\n"));
    for (const char* extension : {"png", "pdf", "nosuchtype"})
        EXPECT_TRUE(associations().IsAssociated(extension)) << extension;
    EXPECT_FALSE(associations().IsAssociated("html"));
    EXPECT_EQ(TMimeApps().DefaultApplication(MimeTypeOfExtension("pdf"))->Name, "Ours");
    const QString globs = QDir::home().filePath(".local/share/mime/globs2");
    EXPECT_TRUE(ReadFile(globs).contains("application/x-lx.document.nosuchtype:*.nosuchtype"));

    associations().Apply({{"png", false}, {"pdf", false}, {"html", false}, {"nosuchtype", false}});
    EXPECT_EQ(ReadFile(list), theirs);
    EXPECT_FALSE(ReadFile(globs).contains("nosuchtype"));
}

TEST(Applications, HandAnyPathOverAsOneArgument) {
    const QString program = R"(/opt/a "b" $c\d 100%)";
    const QString file = "/tmp/x y;'\"&%f.txt";
    EXPECT_EQ(CommandToOpen({.Exec = QuoteForExec(program) + "  %i --open=%U -x"}, file),
              (QStringList{program, "--open=" + file, "-x"}));
}
