#include "services/LocalizedTexts.h"
#include "base/InputFile.h"
#include "base/Paths.h"
#include "services/ImageMessages.h"
#include "tests/support/Fixtures.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// For each number, the markers that the program fills in.
std::map<int, QStringList> MarkersByText(const char* language) {
    static const QRegularExpression marker(R"(%\d|[A-Z]+_SOFTWARE_VERSION)");
    std::map<int, QStringList> markers;
    const QString table = ReadFile(LibraryPath(QString("texts/%1.txt").arg(language)));
    for (const QString& line : table.split('\n', Qt::SkipEmptyParts)) {
        EXPECT_FALSE(line.section('\t', 1).trimmed().isEmpty()) << language << ' ' << line;
        QStringList& found = markers[line.section('\t', 0, 0).toInt()];
        for (const auto& match : marker.globalMatch(line))
            found << match.captured();
        found.sort();
    }
    return markers;
}

} // namespace

TEST(LocalizedTexts, EveryLanguageHasEveryTextWithTheSameMarkers) {
    const auto english = MarkersByText("en");
    for (const char* language : LanguageCodes) {
        const auto markers = MarkersByText(language);
        EXPECT_EQ(markers.size(), english.size()) << language;
        for (const auto& [id, expected] : english)
            EXPECT_TRUE(markers.contains(id) && markers.at(id) == expected) << language << ' ' << id;
    }
}

TEST(LocalizedTexts, FollowTheLanguageAndFallBackToEnglish) {
    ApplyLanguage(4);
    EXPECT_EQ(GetLocalizedString(19), "Speichern unter");
    EXPECT_TRUE(GetLocalizedString(249).startsWith("Lumiscope muss"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
    ApplyLanguage(-1);
    EXPECT_EQ(GetLocalizedString(19), "Save As");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    EXPECT_EQ(GetLocalizedString(0), "");
    ApplyLanguage(0);
}

TEST(LocalizedTexts, ChooseTheLanguageOfTheDesktop) {
    const std::pair<const char*, int> cases[] = {
        {"zh-HK", 1}, {"zh-MO", 1}, {"zh-TW", 2}, {"zh-CN", 2}, {"fr-CA", 3}, {"de-AT", 4},
        {"es", 5},    {"pl-PL", 6}, {"cs-CZ", 7}, {"pt-BR", 0}, {"C", 0},
    };
    for (const auto& [tag, index] : cases)
        EXPECT_EQ(GetLanguageIndex(tag), index) << tag;
}

TEST(LocalizedTexts, GiveTheImageLibrarysMessagesInTheLanguage) {
    const struct {
        int Language;
        const char* Message;
        const char* Shown;
    } cases[] = {
        {4, "This kind of TIFF image is not supported.", "Diese Art von TIFF-Bild wird nicht unterstützt."},
        {3, "The file is not a JPEG 2000 image.", "Le fichier n'est pas une image JPEG 2000."},
        {7, "The image is too large.", "Obrázek je příliš velký."},
        {2, "There is no such page.", "文件中没有这一页。"},
        {4, "The image is too large, and more.", "The image is too large, and more."},
        {0, "The image is too large for the XCF format.", "The image is too large for the XCF format."},
    };
    for (const auto& c : cases) {
        ApplyLanguage(c.Language);
        EXPECT_EQ(LocalizedImageMessage(QString::fromUtf8(c.Message)), QString::fromUtf8(c.Shown)) << c.Message;
    }
    ApplyLanguage(0);
}
