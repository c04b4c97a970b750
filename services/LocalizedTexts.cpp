#include "services/LocalizedTexts.h"

#include "base/Errors.h"
#include "base/InputFile.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "services/LMXConstants.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <optional>

namespace {

using TTextTable = QHash<int, QString>;

// A line is a number, a tab and the text, in which \n stands for a line break.
TTextTable ReadTable(const char* code) {
    TTextTable table;
    try {
        const QString content = QString::fromUtf8(ReadFile(LibraryPath(QStringLiteral("texts/%1.txt").arg(code))));
        for (const QStringView line : QStringView(content).split(u'\n')) {
            if (const qsizetype tab = line.indexOf(u'\t'); tab > 0)
                table.insert(line.first(tab).toInt(), line.sliced(tab + 1).toString());
        }
    } catch (const EError& error) {
        qCDebug(Log) << error.Message();
    }
    return table;
}

const TTextTable& Table(size_t language) {
    static std::array<std::optional<TTextTable>, LanguageCodes.size()> tables;
    if (language >= tables.size())
        language = 0;
    if (!tables[language])
        tables[language] = ReadTable(LanguageCodes[language]);
    return *tables[language];
}

/// The user's own locale, as far as it goes with the language.
QLocale LocaleOf(int index) {
    const QLocale named(QLatin1String(LanguageCodes[size_t(index) < LanguageCodes.size() ? index : 0]));
    const QLocale own = QLocale::system();
    const bool suits = own.language() == QLocale::C
                           ? named.language() == QLocale::English
                           : own.language() == named.language() && own.script() == named.script();
    return suits ? own : QLocale(named.language(), named.script(), own.territory());
}

} // namespace

QString GetLocalizedString(int id) {
    QString text = Table(GlobalLanguageIndex).value(id);
    if (text.isEmpty() && id != 0)
        text = Table(0).value(id);
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    return text.replace(QLatin1String("PROGRAM_NAME_PLACEHOLDER"), GlobalProgramName, Qt::CaseInsensitive);
}

QString GetLocalizedLabel(int id) {
    return GetLocalizedString(id) + u':';
}

QString GetLocalizedCommand(int id) {
    return GetLocalizedString(id) + QLatin1String("...");
}

int GetLanguageIndexFromUILanguage() {
    return GetLanguageIndex(QLocale::system().uiLanguages().value(0));
}

int GetLanguageIndex(const QString& languageTag) {
    constexpr int traditionalChinese = 1;
    constexpr int simplifiedChinese = 2;
    const QLocale locale(languageTag);
    if (locale.language() == QLocale::Chinese) {
        const bool traditional = locale.territory() == QLocale::HongKong || locale.territory() == QLocale::Macao;
        return traditional ? traditionalChinese : simplifiedChinese;
    }
    for (size_t index = 0; index < LanguageCodes.size(); ++index) {
        if (QLocale::languageToCode(locale.language()) == QLatin1String(LanguageCodes[index]))
            return int(index);
    }
    return 0;
}

void ApplyLanguage(int index) {
    static QPointer<QTranslator> translator;
    GlobalLanguageIndex = index;
    QLocale::setDefault(LocaleOf(index));
    delete translator;
    if (index <= 0 || index >= int(LanguageCodes.size()))
        return;
    translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_") + LanguageCodes[index],
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}
