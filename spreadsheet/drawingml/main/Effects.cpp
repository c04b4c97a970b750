#include "spreadsheet/drawingml/main/Effects.h"

template const TXpgType& XpgTypeOf<Dml::TCT_EffectContainer>();
