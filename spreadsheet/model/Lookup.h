#pragma once

#include <QStringView>
#include <algorithm>

/// Names in a workbook are compared without regard to case.
inline bool SameText(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

/// The position of the first item that passes the test, or -1.
template <typename TRange, typename TTest> int IndexWhere(const TRange& items, TTest test) {
    const auto found = std::find_if(items.begin(), items.end(), test);
    return found == items.end() ? -1 : int(found - items.begin());
}
