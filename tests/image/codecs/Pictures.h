#pragma once

#include "image/core/Codec.h"
#include "tests/image/core/Bitmaps.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

/// An image of an awkward size in which every channel varies, smoothly enough for lossy formats.
TIEBitmap Photo(int width = 37, int height = 21);

/// The same with at most this many colours.
TIEBitmap Poster(int colors, int width = 37, int height = 21);

/// Black and white runs of all lengths.
TIEBitmap Fax(int width = 37, int height = 21);

/// With every level of alpha, or with only holes.
TIEBitmap WithAlpha(TIEBitmap bitmap, bool onlyHoles = false);

/// Reads and writes by the format that a name's extension stands for.
TIEBitmap Load(const QString& name, const QByteArray& file, TIOParamsVals& params);
TIEBitmap Load(const QString& name, const QByteArray& file);
QByteArray Save(const QString& name, const TIEBitmap& bitmap, TIOParamsVals params = {});

/// Whether no sample differs by more than `tolerance`. The colour of transparent pixels does not count.
testing::AssertionResult LooksLike(const TIEBitmap& actual, const TIEBitmap& expected, int tolerance = 0);

/// Runs independent programs on files in a scratch folder.
class TCodecTest : public testing::Test {
protected:
    /// The other programs convert CMYK without a profile.
    TCodecTest() { FSettings->UseCMYKProfile = false; }

    /// Runs a command line in the folder, and returns its output.
    QByteArray Shell(const QString& command) const;

    QByteArray Read(const QString& name) const;
    void Write(const QString& name, const QByteArray& file) const { FFolder.Write(name, file); }

    /// What ImageMagick makes of a file; `name` may have its prefixes and options.
    TIEBitmap ReadIndependently(const QString& name) const;

    /// Writes the image as the portable file "source.pam", from which other programs can make theirs.
    void WriteSource(const TIEBitmap& bitmap) const;

    TSettingsGuard FSettings;
    TScratchFolder FFolder;
    TProgressRec FProgress;
};
