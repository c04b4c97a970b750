#include "base/MappedFile.h"
#include "base/ZipWriter.h"
#include "frames/UContentFrame.h"
#include "shell/LMXMain.h"
#include "tests/support/Fixtures.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

namespace {

QByteArray Picture(const char* format) {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(0x336699);
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    picture.save(&bytes, format);
    return bytes.data();
}

QByteArray Pdf() {
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&bytes);
    QPainter(&pdf).drawText(0, 100, "Preview");
    return bytes.data();
}

} // namespace

// The readability check, the package's preview PDF, its picture and the reader all take one mapping of the file.
TEST(Opening, MapsAFileOnceOnItsWayToTheFrameThatShowsIt) {
    const TScratchFolder folder;
    TZipWriter thumbnailOnly;
    thumbnailOnly.Add("QuickLook/Thumbnail.jpg", Picture("JPEG"));
    TZipWriter withPreview;
    withPreview.Add("QuickLook/Preview.pdf", Pdf());
    withPreview.Add("QuickLook/Thumbnail.jpg", Picture("JPEG"));
    const struct {
        QString Path;
        const char* Frame;
    } cases[] = {
        {folder.Write("a.png", Picture("PNG")), "TImageFrame"},
        {folder.Write("thumbnail.key", thumbnailOnly.Finish()), "TImageFrame"},
        {folder.Write("preview.pages", withPreview.Finish()), "TPDFFrame"},
    };
    TForm1 window(QCoreApplication::applicationFilePath());
    window.show();
    for (const auto& c : cases) {
        const int before = TMappedFile::MappingCount();
        window.OpenFile(c.Path);
        EXPECT_TRUE(window.CurrentFrame()->inherits(c.Frame)) << c.Path;
        EXPECT_EQ(TMappedFile::MappingCount() - before, 1) << c.Path;
    }
}
