#include "richtext/docx/AlternateContent.h"

#include <QByteArray>
#include <QList>
#include <algorithm>

const TDocXMLItem& ChosenContent(const TDocXMLItem& alternate) {
    static constexpr std::string_view Known[] = {"wps", "wpg", "wpc", "wp14", "w14", "w15", "a14", "v", "o"};
    for (const auto& choice : alternate.Items) {
        if (choice->LocalName() != "Choice")
            continue;
        const QList<QByteArray> required =
            QByteArray::fromStdString(std::string(choice->Attribute("Requires").value_or(""))).simplified().split(' ');
        if (std::ranges::all_of(required, [](const QByteArray& prefix) {
                return prefix.isEmpty() || std::ranges::find(Known, prefix.toStdString()) != std::end(Known);
            }))
            return *choice;
    }
    return alternate["Fallback"];
}
