#include "base/ByteReader.h"
#include "base/CompoundWriter.h"
#include "base/InputFile.h"
#include "base/ZipReader.h"
#include "base/ZipWriter.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

QByteArray Pattern(int size) {
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes += char(i * 7 + i / 251);
    return bytes;
}

} // namespace

TEST(Zip, ReadsWhatPythonWrites) {
    const QByteArray archive = RunProgram("python3", {"-c", R"(
import io, sys, zipfile
out = io.BytesIO()
with zipfile.ZipFile(out, 'w') as z:
    z.comment = b'a comment'
    z.writestr('stored.txt', 'as it is')
    z.writestr('Folder/Größe.txt', 'abc' * 1000, zipfile.ZIP_DEFLATED)
    with z.open('wide', 'w', force_zip64=True) as f:
        f.write(b'64')
sys.stdout.buffer.write(out.getvalue()))"});
    const TZipReader zip(AsBytes(archive));
    EXPECT_EQ(zip.Read("stored.txt"), "as it is");
    EXPECT_EQ(zip.Read("/folder/größe.TXT"), QByteArray("abc").repeated(1000));
    EXPECT_EQ(zip.Read("wide"), "64");
    EXPECT_THROW(zip.Read("absent"), EFormatError);

    const QByteArray altered = QByteArray(archive).replace("as it is", "as it IS");
    EXPECT_THROW(TZipReader(AsBytes(altered)).Read("stored.txt"), EFormatError);
    EXPECT_THROW(TZipReader(AsBytes(archive).first(archive.size() / 2)).Read("wide"), EFormatError);
}

TEST(Zip, WritesWhat7ZipReads) {
    TZipWriter zip;
    zip.Add("empty", {});
    zip.Add("a/b.bin", Pattern(100'000));
    const TScratchFolder folder;
    EXPECT_EQ(RunProgram("7z", {"x", "-so", folder.Write("t.zip", zip.Finish()), "a/b.bin"}), Pattern(100'000));
}

TEST(CompoundFile, StreamsOfEverySizeSurviveAnd7ZipAgrees) {
    // Around the mini stream's sector and cutoff, and past the 109 sectors of table that the header lists.
    const int sizes[] = {0, 1, 64, 65, 4095, 4096, 4097, 8'000'000};
    TCompoundStorage root;
    TCompoundStorage& inner = root.AddStorage("Inner");
    for (const int size : sizes)
        inner.AddStream(QString::number(size), Pattern(size));
    const QByteArray bytes = WriteCompoundFile(root);
    const TScratchFolder folder;
    RunProgram("7z", {"x", "-o" + folder.Path(), folder.Write("t.doc", bytes)});

    const TCompoundFile file(AsBytes(bytes));
    for (const int size : sizes) {
        const QString name = QString::number(size);
        EXPECT_TRUE(file.Read(*file.Root().Find(u"inner")->Find(name)) == Pattern(size)) << size;
        EXPECT_TRUE(ReadFile(folder.Path("Inner/" + name)) == Pattern(size)) << size;
    }
}

TEST(CompoundFile, RefusesALoopingChainAndACutFile) {
    TCompoundStorage root;
    root.AddStream("Data", Pattern(20'000));
    QByteArray bytes = WriteCompoundFile(root);
    EXPECT_THROW(TCompoundFile(AsBytes(bytes).first(bytes.size() / 2)).Read(u"Data"), EFormatError);

    const uint32_t first = TCompoundFile(AsBytes(bytes)).Root().Find(u"Data")->FirstSector;
    const uint32_t table = TByteReader(AsBytes(bytes)).At(76).U32();
    qToLittleEndian(first, bytes.data() + (table + 1) * 512 + (first + 2) * 4);
    EXPECT_THROW(TCompoundFile(AsBytes(bytes)).Read(u"Data"), EFormatError);
}

TEST(Deflate, StopsAtTheLimit) {
    const QByteArray packed = Deflate(AsBytes(QByteArray(1'000'000, 'x')), TDeflateWrapper::Zlib);
    EXPECT_EQ(Inflate(AsBytes(packed), TDeflateWrapper::Zlib, 1'000'000).size(), 1'000'000);
    EXPECT_THROW(Inflate(AsBytes(packed), TDeflateWrapper::Zlib, 999'999), EFormatError);
    EXPECT_THROW(Inflate(AsBytes(packed).first(packed.size() / 2), TDeflateWrapper::Zlib), EFormatError);
}
