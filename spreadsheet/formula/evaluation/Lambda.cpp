#include "spreadsheet/formula/evaluation/Lambda.h"

QString ParameterKey(QStringView name) {
    constexpr QStringView Mark = u"_xlpm.";
    if (name.startsWith(Mark, Qt::CaseInsensitive))
        name = name.mid(Mark.size());
    return name.toString().toLower();
}
