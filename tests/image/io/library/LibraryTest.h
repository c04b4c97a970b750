#pragma once

#include "base/InputFile.h"
#include "image/io/ImageIO.h"
#include "image/io/MultiImageIO.h"
#include "tests/image/core/Bitmaps.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

/// A folder, the two I/O objects, and ImageMagick to make and to read files.
class TLibraryTest : public testing::Test {
protected:
    /// Makes a file from ImageMagick's arguments, and returns its path.
    QString Convert(const QString& arguments, const QString& name) {
        RunProgram("convert", arguments.split(u' ') << Folder.Path(name));
        return Folder.Path(name);
    }

    /// The red of a pixel near each page's corner, as ImageMagick reads it.
    static QByteArray PageLevels(const QString& path) {
        return RunProgram("identify", {"-regard-warnings", "-format", "%[fx:round(255*p{1,1}.r)] ", path}).trimmed();
    }

    static QByteArray Exif(const QString& path, const QString& tag) {
        return RunProgram("exiftool", {"-s3", "-" + tag, path}).trimmed();
    }

    void AddPages(const std::vector<int>& levels) {
        for (const int level : levels)
            Pages.InsertImage(Pages.ImageCount(), SolidImage(40, 30, GrayRGB(uint8_t(level))));
    }

    int Level() { return IO.IEBitmap().GetPixels(1, 1).r; }

    TScratchFolder Folder;
    TDavadOvIO IO;
    TDavadOvMIO Pages;
};
