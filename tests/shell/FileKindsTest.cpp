#include "services/LocalizedTexts.h"
#include "shell/ViewerChoice.h"
#include "shell/filetypes/DBHelper.h"
#include "shell/info/FileDetails.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

TEST(ViewerChoice, GoesByTheName) {
    using enum TViewerKind;
    const std::pair<const char*, TViewerKind> cases[] = {
        {"/a/WINMAIL.DAT", Email},
        {"winmail(2).dat", Email},
        {"/winmail/video.dat", AudioVideo},
        {"a.vhd", Archive},
        {"a.vhdl", SourceCode},
        {"a.wpd", Text},
        {"a.ts", AudioVideo},
        {"a.DOCX", Text},
        {"a.do", Text},
        {"a.m", Email},
        {"a.au", AudioVideo},
        {"a.au3", SourceCode},
        {"a.ra", AudioVideo},
        {"a.cr2", Image},
        // Named by the image I/O alone.
        {"a.j2k", Image},
        {"a.J2C", Image},
        {"a.epsf", Image},
        {"a.ept", Image},
        {"a.tar.gz", Archive},
        {"a.csv", Spreadsheet},
        {"a.cs", SourceCode},
        {"a.htm", Web},
        {"a.key", IWork},
        {"a.pdf", Pdf},
        {"a.exe", Default},
        {"/a.pdf/b", Default},
        {"a.", Default},
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(ChooseViewerKind(name), kind) << name;
}

TEST(ViewerChoice, OffersInTheOpenDialogWhatItOpensAsImages) {
    const QStringList filters = OpenDialogFilters();
    const auto isImages = [](const QString& filter) { return filter.startsWith(GetLocalizedString(361) + " ("); };
    const auto found = std::ranges::find_if(filters, isImages);
    ASSERT_NE(found, filters.end());
    const QString images = *found;
    for (const char* pattern : {"*.png ", "*.j2k ", "*.epsf "})
        EXPECT_TRUE(images.contains(pattern)) << pattern;
    EXPECT_FALSE(images.contains("*.pdf ") || images.contains("*.mpg ")) << images.toStdString();
    EXPECT_TRUE(filters[1].contains("*.j2k "));
}

TEST(FileTypeDatabase, KnowsEveryExtensionThatHasAViewerOrAHint) {
    const QStringList hinted = QString("exe dll sys dat db lnk bin shs tmp crdownload torrent part crx bak swf dwg thm "
                                       "wlmp pkg 001 themepack jnlp class")
                                   .split(' ');
    TDBHelper database;
    for (const QString& entry : hinted + SourceCodeExtensions + DocumentExtensions + AudioExtensions + VideoExtensions +
                                    PdfExtensions + ArchiveExtensions + ImageExtensions + CameraRawExtensions +
                                    SpreadsheetExtensions + WebPageExtensions + IWorkExtensions + EmailExtensions)
        EXPECT_FALSE(database.GetMatchingFileInfo(entry.section('.', -1)).value().empty()) << entry;
}

TEST(FileTypeDatabase, GivesTheCommonestTypeFirst) {
    TDBHelper database;
    const auto records = database.GetMatchingFileInfo("DAT").value();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].TheType, "Data File");
    EXPECT_EQ(records[0].Company, "N/A");
    EXPECT_TRUE(database.GetMatchingFileInfo("' OR 1=1 --").value().empty());
    EXPECT_FALSE(database.GetMatchingFileInfo(""));
    EXPECT_EQ(TDBHelper::GetFigRepresentation({{.Common = 9}}).FiiList[2].Description, "★★★☆☆");
}

TEST(FileTypeDatabase, UsesTheCipherThatOpenSslCallsRc4) {
    const QByteArray key = RunProgram("openssl", {"sha1", "-binary"}, "phrase").left(16).toHex();
    const QByteArray expected = RunProgram("openssl", {"rc4", "-provider", "legacy", "-K", key}, "caf\xE9").toBase64();
    EXPECT_EQ(TDBHelper::CryptString("café", "phrase", true), expected);
}

TEST(FileDetails, DescribeTheFile) {
    const TScratchFolder folder;
    QFile file(folder.Write(".Holiday.JPG", ""));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.resize(5'000'000'000));
    file.setFileTime(QDateTime({2026, 3, 5}, {16, 7}), QFile::FileModificationTime);
    file.setPermissions(QFile::ReadOwner);
    const TFileDetails details(file.fileName());
    EXPECT_EQ(details.GetFileTypePrettyPrint(), "JPEG image (.JPG)");
    // The names are the desktop's; a sentence begins with a capital, a product's name is left alone.
    for (const auto& [name, type] : {std::pair{"a.eml", "Email message (.eml)"},
                                     {"a.txt", "Plain text document (.txt)"},
                                     {"a.imy", "iMelody ringtone (.imy)"},
                                     {"a.t2t", "txt2tags document (.t2t)"}})
        EXPECT_EQ(TFileDetails(folder.Write(name, "")).GetFileTypePrettyPrint(), type);
    EXPECT_EQ(details.GetFileSizePrettyPrint(), "4.65 GB (5,000,000,000 bytes)");
    EXPECT_EQ(details.Modified, "March 5, 2026 4:07 PM");
    EXPECT_EQ(details.Location, folder.Path() + '/');
    EXPECT_TRUE(details.Hidden && details.IsReadOnly);

    ApplyLanguage(4);
    const TFileDetails german(file.fileName());
    EXPECT_EQ(german.GetFileSizePrettyPrint(), "4,65 GB (5.000.000.000 Bytes)");
    EXPECT_EQ(german.Modified, QStringLiteral("5. März 2026 16:07"));
    ApplyLanguage(0);

    const TFileDetails missing(folder.Path("missing"));
    EXPECT_EQ(missing.GetFileTypePrettyPrint(), "File");
    EXPECT_EQ(missing.Size, -1);
}
