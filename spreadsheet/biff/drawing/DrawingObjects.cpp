#include "spreadsheet/biff/drawing/DrawingObjects.h"

namespace Biff {

namespace {

constexpr int MaxTextLength = 32767;

} // namespace

QString TDrwAnchor::Text() const {
    const auto* object = Shape->As<TShapeOutsideMsoBaseText>();
    return object ? object->Text : QString();
}

void TDrwAnchor::SetText(const QString& text) {
    if (auto* object = Shape->As<TShapeOutsideMsoBaseText>())
        object->Text = text.left(MaxTextLength);
}

} // namespace Biff
