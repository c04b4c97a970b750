#pragma once

class QWidget;

/// Fills `parent` with an empty page, and returns it. The page scrolls when there is less room than its layout needs.
QWidget* CreateScrollingPage(QWidget* parent);
