#include "spreadsheet/biff/drawing/DrawingObjects.h"

namespace Biff {

namespace {

constexpr int MaxTextLength = 32767;

struct TListKind {
    int ShapeType;
    std::optional<TMSOShapeType> ObjectType;
    std::vector<TDrwAnchor> TDrawingObjects::*List;
    const char* Prefix;
};

// The first that fits takes the shape.
constexpr TListKind ListKinds[] = {
    {TShape::PictureFrame, std::nullopt, &TDrawingObjects::Pictures, "Picture"},
    {TShape::HostControl, TMSOShapeType::CtrlComboBox, &TDrawingObjects::ComboBoxes, "ComboBox"},
    {TShape::HostControl, TMSOShapeType::CtrlListBox, &TDrawingObjects::ListBoxes, "ListBox"},
    {TShape::HostControl, TMSOShapeType::CtrlButton, &TDrawingObjects::Buttons, "Button"},
    {TShape::HostControl, TMSOShapeType::CtrlCheckBox, &TDrawingObjects::CheckBoxes, "CheckBox"},
    {TShape::TextBox, TMSOShapeType::Note, &TDrawingObjects::Notes, "Note"},
    {TShape::TextBox, std::nullopt, &TDrawingObjects::Texts, "Text"},
};

QString NameOf(const char* prefix, size_t id) {
    return QStringLiteral("%1 %2").arg(QLatin1String(prefix)).arg(id);
}

} // namespace

QString TDrwAnchor::Text() const {
    const auto* object = Shape->As<TShapeOutsideMsoBaseText>();
    return object ? object->Text : QString();
}

void TDrwAnchor::SetText(const QString& text) {
    if (auto* object = Shape->As<TShapeOutsideMsoBaseText>())
        object->Text = text.left(MaxTextLength);
}

void TDrawingObjects::AddFromFile(TShape& shape) {
    if (shape.IsGroup() || !shape.Anchor)
        return;
    if (const auto* chart = shape.As<TShapeOutsideMsoChart>()) {
        Charts.push_back(TDrwChart(NameOf("Chart", Charts.size()), shape, chart->Substream.Root));
        return;
    }
    for (const TListKind& kind : ListKinds) {
        const bool objectFits = !kind.ObjectType || (shape.Interface && shape.Interface->ShapeType == kind.ObjectType);
        if (shape.ShapeType == kind.ShapeType && objectFits) {
            std::vector<TDrwAnchor>& list = this->*kind.List;
            list.push_back({NameOf(kind.Prefix, list.size()), &shape});
            return;
        }
    }
}

void TDrawingObjects::Clear(TEscherDrawing& drawing, TMSOPictures& group) {
    std::vector<uint32_t> shapeIds;
    for (const TListKind& kind : ListKinds)
        for (const TDrwAnchor& item : this->*kind.List)
            shapeIds.push_back(item.Shape->SpId);
    for (const TDrwChart& chart : Charts)
        shapeIds.push_back(chart.Shape->SpId);
    *this = {};
    for (const uint32_t id : shapeIds)
        drawing.DeleteShape(id, group);
}

} // namespace Biff
