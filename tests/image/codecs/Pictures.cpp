#include "tests/image/codecs/Pictures.h"

#include "base/InputFile.h"
#include "image/io/FileFormats.h"

namespace {

TIEBitmap Painted(int width, int height, const std::function<TRGB(int x, int y)>& colorAt) {
    TIEBitmap bitmap(width, height, ie24RGB);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            bitmap.SetPixels(x, y, colorAt(x, y));
    }
    return bitmap;
}

const TIEFileFormatInfo& FormatOf(const QString& name) {
    return *FindFileFormatInfo(FileTypeOfName(name));
}

TIEBitmap FromPam(const QByteArray& pam) {
    const auto field = [&](const QByteArray& key) {
        return pam.mid(pam.indexOf(key) + key.size(), 9).split('\n')[0].toInt();
    };
    TIEBitmap bitmap(field("WIDTH "), field("HEIGHT "), ie24RGB);
    const uint8_t* pixel = AsBytes(pam).last(size_t(4) * bitmap.Width() * bitmap.Height()).data();
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x, pixel += 4) {
            bitmap.SetPixels(x, y, PackRGB(pixel[0], pixel[1], pixel[2]));
            bitmap.SetAlpha(x, y, pixel[3]);
        }
    }
    return bitmap;
}

} // namespace

TIEBitmap Photo(int width, int height) {
    return Painted(width, height, [=](int x, int y) {
        return PackRGB(x * 255 / std::max(width - 1, 1), 40 + y * 150 / height, 200 - (x + y) * 120 / (width + height));
    });
}

TIEBitmap Poster(int colors, int width, int height) {
    return Painted(width, height, [=](int x, int y) {
        const int index = (y % 2 ? x : x / 5 + y * 13) % colors;
        return PackRGB(index * 255 / (colors - 1), index * 37 + 20, 250 - index);
    });
}

TIEBitmap Fax(int width, int height) {
    const auto colorAt = [](int x, int y) {
        return (x + y / 2) / (1 + y * y * y / 3) % 2 == y % 5 / 3 ? WhiteRGB : BlackRGB;
    };
    return Painted(width, height, colorAt).Converted(ie1g);
}

TIEBitmap Greys(int width, int height) {
    return Painted(width, height, [](int x, int y) {
        const auto level = uint8_t((x + y * 3) % 16 * 17);
        return PackRGB(level, level, level);
    });
}

TIEBitmap WithAlpha(TIEBitmap bitmap, bool onlyHoles) {
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x)
            bitmap.SetAlpha(x, y, onlyHoles ? ((x + 2 * y) % 5 ? 255 : 0) : 255 - (x * 5 + y * 3) % 256);
    }
    return bitmap;
}

QByteArray DisplayProfile(const std::vector<std::array<double, 3>>& colorants,
                          const std::function<double(double)>& curve) {
    constexpr std::array<double, 3> D50 = {0.9642, 1, 0.8249};
    const bool isGray = colorants.empty();
    TByteWriter tags(TByteOrder::Big);
    std::vector<std::tuple<const char*, uint32_t, uint32_t>> table;
    const auto begin = [&](const char* name) { table.emplace_back(name, uint32_t(tags.Size()), 0); };
    const auto end = [&] {
        std::get<2>(table.back()) = uint32_t(tags.Size()) - std::get<1>(table.back());
        tags.Align(4);
    };
    const auto xyz = [&](const char* name, std::array<double, 3> value) {
        begin(name);
        tags.Text("XYZ ").U32(0);
        for (const double component : value)
            tags.I32(int32_t(std::lround(component * 65536)));
        end();
    };
    begin("desc");
    tags.Text("desc").U32(0).U32(5).Text("Test").U8(0).Fill(12 + 67);
    end();
    xyz("wtpt", D50);
    for (size_t i = 0; i < colorants.size(); ++i)
        xyz(std::array{"rXYZ", "gXYZ", "bXYZ"}[i], {colorants[0][i], colorants[1][i], colorants[2][i]});
    constexpr int Points = 1024;
    begin(isGray ? "kTRC" : "rTRC");
    tags.Text("curv").U32(0).U32(Points);
    for (int i = 0; i < Points; ++i)
        tags.U16(uint16_t(std::lround(curve(i / (Points - 1.0)) * 65535)));
    end();
    for (const char* name : {"gTRC", "bTRC"}) {
        if (!isGray)
            table.emplace_back(name, std::get<1>(table.back()), std::get<2>(table.back()));
    }

    const uint32_t start = 128 + 4 + 12 * uint32_t(table.size());
    TByteWriter profile(TByteOrder::Big);
    profile.U32(start + uint32_t(tags.Size())).Fill(4).U32(0x02100000).Text("mntr").Text(isGray ? "GRAY" : "RGB ");
    profile.Text("XYZ ").Fill(12).Text("acsp").Fill(24).U32(0).Fill(4);
    for (const double component : D50)
        profile.I32(int32_t(std::lround(component * 65536)));
    profile.Fill(128 - profile.Size());
    profile.U32(uint32_t(table.size()));
    for (const auto& [name, offset, size] : table)
        profile.Text(name).U32(start + offset).U32(size);
    return profile.Bytes(tags.Data()).Take();
}

TIEBitmap Load(const QString& name, const QByteArray& file, TIOParamsVals& params) {
    TIEBitmap bitmap;
    TProgressRec progress;
    FormatOf(name).ReadFunction(AsBytes(file), bitmap, params, progress, false);
    return bitmap;
}

TIEBitmap Load(const QString& name, const QByteArray& file) {
    TIOParamsVals params;
    return Load(name, file, params);
}

QByteArray Save(const QString& name, const TIEBitmap& bitmap, TIOParamsVals params) {
    TByteWriter out;
    TProgressRec progress;
    FormatOf(name).WriteFunction(out, bitmap, params, progress);
    return out.Take();
}

testing::AssertionResult IsRefusedOrIncomplete(const QString& name, const QByteArray& cut, TIOParamsVals params) {
    TIEBitmap shown;
    try {
        shown = Load(name, cut, params);
    } catch (const EFormatError&) {
        return testing::AssertionSuccess();
    }
    if (!params.IsIncomplete)
        return testing::AssertionFailure() << "it is shown whole";
    if (!shown.HasAlphaChannel() || shown.AlphaChannelOpt()->Full())
        return testing::AssertionFailure() << "nothing of it is transparent";
    return testing::AssertionSuccess();
}

testing::AssertionResult LooksLike(const TIEBitmap& actual, const TIEBitmap& expected, int tolerance) {
    if (actual.Width() != expected.Width() || actual.Height() != expected.Height())
        return testing::AssertionFailure() << "the size is " << actual.Width() << " x " << actual.Height();
    for (int y = 0; y < actual.Height(); ++y) {
        for (int x = 0; x < actual.Width(); ++x) {
            const TRGB a = actual.GetPixels(x, y);
            const TRGB b = expected.GetPixels(x, y);
            const int colors = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            if (std::abs(actual.GetAlpha(x, y) - expected.GetAlpha(x, y)) > tolerance ||
                (expected.GetAlpha(x, y) > 0 && colors > tolerance))
                return testing::AssertionFailure()
                       << "at " << x << ", " << y << ": " << testing::PrintToString(a) << " alpha "
                       << int(actual.GetAlpha(x, y)) << " for " << testing::PrintToString(b) << " alpha "
                       << int(expected.GetAlpha(x, y));
        }
    }
    return testing::AssertionSuccess();
}

QString Numbered(qsizetype row, const QString& name) {
    return QString::number(row) + name;
}

QByteArray TCodecTest::Shell(const QString& command) const {
    // ImageMagick's threads spin while they wait for each other, which on a busy machine takes seconds.
    return RunProgram("sh", {"-ec", "cd \"$0\"; export OMP_NUM_THREADS=1; " + command, FFolder.Path()});
}

QByteArray TCodecTest::Read(const QString& name) const {
    return ReadFile(FFolder.Path(name));
}

void TCodecTest::Convert(const QStringList& jobs) const {
    // For every picture that it dithers, the program clears a table of 128 MB.
    Shell("convert +dither -respect-parentheses \\( " + jobs.join(" \\) \\( ") + " \\) null:");
}

std::vector<TIEBitmap> TCodecTest::ReadEachIndependently(const QStringList& names) const {
    QStringList jobs;
    for (const QString& name : names)
        jobs << name + " -colorspace sRGB -type TrueColorAlpha -depth 8 -write " + Numbered(jobs.size(), "seen.pam");
    Shell("rm -f *seen.pam");
    Convert(jobs);
    std::vector<TIEBitmap> bitmaps;
    for (qsizetype row = 0; row < names.size(); ++row)
        bitmaps.push_back(FromPam(Read(Numbered(row, "seen.pam"))));
    return bitmaps;
}

void TCodecTest::WriteSource(const TIEBitmap& bitmap, const QString& name) const {
    const bool hasAlpha = bitmap.HasAlphaChannel();
    TByteWriter pam;
    pam.Bytes(QString::asprintf("P7\nWIDTH %d\nHEIGHT %d\nDEPTH %d\nMAXVAL 255\nTUPLTYPE %s\nENDHDR\n", bitmap.Width(),
                                bitmap.Height(), 3 + hasAlpha, hasAlpha ? "RGB_ALPHA" : "RGB")
                  .toLatin1());
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            const TRGB color = bitmap.GetPixels(x, y);
            pam.U8(color.r).U8(color.g).U8(color.b).Fill(hasAlpha, bitmap.GetAlpha(x, y));
        }
    }
    Write(name, pam.Data());
}
