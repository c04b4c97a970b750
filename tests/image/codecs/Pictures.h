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

/// Every grey level that four bits can hold, black and white among them.
TIEBitmap Greys(int width = 37, int height = 21);

/// With every level of alpha, or with only holes.
TIEBitmap WithAlpha(TIEBitmap bitmap, bool onlyHoles = false);

/// An ICC profile of version 2 in the fewest tags: for RGB, colorants already adapted to D50 as the rows of a
/// matrix from the three primaries to X, Y and Z; for grey, none. One curve serves every channel.
QByteArray DisplayProfile(const std::vector<std::array<double, 3>>& colorants,
                          const std::function<double(double)>& curve);

/// Reads and writes by the format that a name's extension stands for.
TIEBitmap Load(const QString& name, const QByteArray& file, TIOParamsVals& params);
TIEBitmap Load(const QString& name, const QByteArray& file);
QByteArray Save(const QString& name, const TIEBitmap& bitmap, TIOParamsVals params = {});

/// Whether a file that has lost part of its data is refused, or shown as incomplete with part of it transparent.
testing::AssertionResult IsRefusedOrIncomplete(const QString& name, const QByteArray& cut, TIOParamsVals params = {});

/// Whether no sample differs by more than `tolerance`. The colour of transparent pixels does not count.
testing::AssertionResult LooksLike(const TIEBitmap& actual, const TIEBitmap& expected, int tolerance = 0);

/// A name of its own for the file of each row of a table.
QString Numbered(qsizetype row, const QString& name);

/// Runs independent programs on files in a scratch folder.
class TCodecTest : public testing::Test {
protected:
    /// The other programs convert CMYK without a profile.
    TCodecTest() { FSettings->UseCMYKProfile = false; }

    /// Runs a command line in the folder, and returns its output.
    QByteArray Shell(const QString& command) const;

    QByteArray Read(const QString& name) const;
    void Write(const QString& name, const QByteArray& file) const { FFolder.Write(name, file); }

    /// What ImageMagick makes of each file; a name may have its prefixes and options. Starting the program costs far
    /// more than any of these pictures, so a test hands over all its files at once.
    std::vector<TIEBitmap> ReadEachIndependently(const QStringList& names) const;
    TIEBitmap ReadIndependently(const QString& name) const { return ReadEachIndependently({name}).front(); }

    /// Writes the image as a portable file, from which other programs can make theirs.
    void WriteSource(const TIEBitmap& bitmap, const QString& name = "source.pam") const;

    /// Has one ImageMagick do all jobs, each with settings of its own. A job names its input and ends in "-write".
    void Convert(const QStringList& jobs) const;

    TSettingsGuard FSettings;
    TScratchFolder FFolder;
    TProgressRec FProgress;
};
