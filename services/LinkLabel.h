#pragma once

#include <QLabel>
#include <functional>

/// A label that is one link. `caption` is plain text.
QLabel* CreateLinkLabel(const QString& caption, std::function<void()> onClick);
