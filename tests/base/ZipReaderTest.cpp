#include "base/ZipReader.h"

#include "base/Errors.h"
#include "base/ZipWriter.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

TEST(ZipReader, ReadsWhatAnotherProgramWrote) {
    // Written to a pipe, the sizes follow the data.
    const QByteArray archive = RunProgram("/usr/bin/python3", {"-c", R"(
import sys, zipfile
with zipfile.ZipFile(sys.stdout.buffer, 'w', zipfile.ZIP_DEFLATED) as z:
    z.comment = b'c' * 60000
    z.writestr('Folder/Packed.xml', 'abc' * 100000)
    z.writestr('stored', 'plain', zipfile.ZIP_STORED)
    with z.open('wide', 'w', force_zip64=True) as entry:
        entry.write(b'64'))"});
    const TZipReader zip(AsBytes(archive));
    EXPECT_EQ(zip.Read("/folder/packed.XML"), QByteArray("abc").repeated(100000));
    EXPECT_EQ(zip.Read("wide"), "64");
    EXPECT_EQ(TPackedZipEntry(zip, *zip.Find("stored")).Read(), "plain");
    EXPECT_EQ(zip.Find("other"), nullptr);
    EXPECT_EQ(TPackedZipEntry().Read(), "");
}

TEST(ZipReader, NoticesDamage) {
    TZipWriter writer;
    writer.Add("part", "content");
    const QByteArray archive = writer.Finish();
    const QByteArray altered = QByteArray(archive).replace("content", "CONTENT");
    EXPECT_THROW(TZipReader(AsBytes(altered)).Read("part"), EFormatError);
    EXPECT_THROW(TZipReader(AsBytes(archive).first(size_t(archive.size()) - 5)), EFormatError);
}
