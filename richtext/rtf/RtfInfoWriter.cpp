#include "richtext/rtf/RtfOutput.h"

#include "richtext/rtf/RtfTables.h"

// The information of an RTF document and the properties that its author named.

void TRtfOutput::WriteInfo(const TWordSummaryInformation& properties) {
    const std::pair<const char*, const QString*> texts[] = {
        {"title", &properties.Title},         {"subject", &properties.Subject},   {"author", &properties.Author},
        {"operator", &properties.LastAuthor}, {"keywords", &properties.Keywords}, {"doccomm", &properties.Comments}};
    const std::pair<const char*, const QDateTime*> moments[] = {{"creatim", &properties.Created},
                                                                {"revtim", &properties.LastSaved}};
    QByteArray info;
    std::swap(info, FOut);
    for (const auto& [name, text] : texts) {
        if (text->isEmpty())
            continue;
        FOut += "{\\" + QByteArray(name) + ' ';
        Text(*text);
        FOut += '}';
    }
    for (const auto& [name, moment] : moments) {
        if (!moment->isValid())
            continue;
        const QDateTime local = moment->toLocalTime();
        FOut += "{\\" + QByteArray(name);
        Word("yr", local.date().year());
        Word("mo", local.date().month());
        Word("dy", local.date().day());
        Word("hr", local.time().hour());
        Word("min", local.time().minute());
        FOut += '}';
    }
    const std::pair<const char*, int> counts[] = {{"nofpages", properties.PageCount},
                                                  {"nofwords", properties.WordCount},
                                                  {"nofchars", properties.CharCount},
                                                  {"nofcharsws", properties.CharCount2}};
    // Word writes each count in a group of its own, and some readers look for them only there.
    for (const auto& [name, count] : counts)
        if (count > 0)
            FOut += "{\\" + QByteArray(name) + QByteArray::number(count) + '}';
    std::swap(info, FOut);
    if (!info.isEmpty())
        FOut += "{\\info" + info + "}\n";
}

/// The properties that the author named, each with its kind.
void TRtfOutput::WriteUserProperties(const std::vector<TCustomProperty>& properties) {
    if (properties.empty())
        return;
    FOut += "{\\*\\userprops ";
    for (const TCustomProperty& property : properties) {
        FOut += "{\\propname ";
        Text(property.Name);
        FOut += '}';
        Word("proptype", RtfPropertyTypes[property.Value.index()]);
        FOut += "{\\staticval ";
        Text(std::visit(
            [](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, QString>)
                    return value;
                else if constexpr (std::is_same_v<T, bool>)
                    return QString::number(int(value));
                else if constexpr (std::is_same_v<T, QDateTime>)
                    return value.toUTC().toString(Qt::ISODate);
                else if constexpr (std::is_same_v<T, double>)
                    return QString::number(value, 'g', 17);
                else
                    return QString::number(value);
            },
            property.Value));
        FOut += '}';
    }
    FOut += "}\n";
}
