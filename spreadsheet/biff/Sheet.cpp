#include "spreadsheet/biff/Sheet.h"

namespace Biff {

namespace {

QString NameOf(const char* prefix, size_t id) {
    return QStringLiteral("%1 %2").arg(QLatin1String(prefix)).arg(id);
}

} // namespace

void TSheet::AddFromFile(TShape& shape) {
    if (shape.IsGroup() || !shape.Anchor)
        return;
    if (const auto* chart = shape.As<TShapeOutsideMsoChart>()) {
        Charts.push_back(TDrwChart(NameOf("Chart", Charts.size()), shape, chart->Substream.Root));
        return;
    }
    // The first that fits takes the shape.
    const struct {
        int ShapeType;
        std::optional<TMSOShapeType> ObjectType;
        std::vector<TDrwAnchor>& List;
        const char* Prefix;
    } kinds[] = {
        {TShape::PictureFrame, std::nullopt, DrawingObjects.Pictures, "Picture"},
        {TShape::HostControl, mstCtrlComboBox, ControlObjects.ComboBoxes, "ComboBox"},
        {TShape::HostControl, mstCtrlListBox, ControlObjects.ListBoxes, "ListBox"},
        {TShape::HostControl, mstCtrlButton, ControlObjects.Buttons, "Button"},
        {TShape::HostControl, mstCtrlCheckBox, ControlObjects.CheckBoxes, "CheckBox"},
        {TShape::TextBox, mstNote, DrawingObjects.Notes, "Note"},
        {TShape::TextBox, std::nullopt, DrawingObjects.Texts, "Text"},
    };
    for (const auto& kind : kinds) {
        const bool objectFits = !kind.ObjectType || (shape.Interface && shape.Interface->ShapeType == kind.ObjectType);
        if (shape.ShapeType == kind.ShapeType && objectFits)
            return kind.List.push_back({NameOf(kind.Prefix, kind.List.size()), &shape});
    }
}

void TSheet::ClearDrawing(TMSOPictures& group) {
    DrawingObjects = {};
    ControlObjects = {};
    Charts.clear();
    EscherDrawing.Clear(group);
}

} // namespace Biff
