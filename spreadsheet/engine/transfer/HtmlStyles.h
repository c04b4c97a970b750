#pragma once

#include <QStringList>

class TXc12DataStyleSheet;
struct TXc12Border;
struct TXc12Palette;

/// The class of the cells that have an XF.
QString XFSelector(int xf);

QString BordersAsCSS(const TXc12Border& border, const TXc12Palette& palette);

/// The rules for rows and cells, and a class for each font and each XF.
QStringList StyleSheetAsCSS(const TXc12DataStyleSheet& styles);
