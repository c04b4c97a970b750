#pragma once

#include <QString>

/// Text as ASCII that means the same in RTF. Tabs, line separators and form feeds become their control words.
QString EscapeRtf(QStringView text);
