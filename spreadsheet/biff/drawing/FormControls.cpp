#include "spreadsheet/biff/drawing/FormControls.h"

namespace Biff {

namespace {

constexpr uint16_t MultiselectStyles = 0x30;

QByteArray Subrecord(const TObjSubrecords& subrecords, TFt type) {
    const auto found = subrecords.find(type);
    return found == subrecords.end() ? QByteArray() : found->second;
}

/// The tokens of an ObjectParsedFormula ([MS-XLS] 2.5.198.22).
QByteArray ReadTokens(TByteReader in) {
    if (in.AtEnd())
        return {};
    const uint16_t size = in.U16() & 0x7FFF;
    in.Skip(4);
    return ToByteArray(in.Bytes(size));
}

} // namespace

void TShapeControlButton::ParseOBJ() {
    MacroFormula = Subrecord(OBJ, TFt::Macro);
}

void TShapeControlCheckBox::ParseOBJ() {
    TShapeControlButton::ParseOBJ();
    CBLS = Subrecord(OBJ, TFt::Cbls);
    CBLSFMLA = Subrecord(OBJ, TFt::CblsFormula);
    CBLSDATA = Subrecord(OBJ, TFt::CblsData);
}

void TShapeControlRadioButton::ParseOBJ() {
    TShapeControlCheckBox::ParseOBJ();
    RBO = Subrecord(OBJ, TFt::Rbo);
    RBODATA = Subrecord(OBJ, TFt::RboData);
}

void TShapeControlScrollBar::ParseOBJ() {
    MacroFormula = Subrecord(OBJ, TFt::Macro);
    SBSFormula = ReadTokens(TByteReader(AsBytes(Subrecord(OBJ, TFt::SbsFormula))));
    if (const QByteArray state = Subrecord(OBJ, TFt::Sbs); !state.isEmpty()) {
        TByteReader in = TByteReader(AsBytes(state)).At(4);
        SBS = {in.I16(), in.I16(), in.I16(), in.I16(), in.I16(), in.U16(), in.I16(), in.U16()};
    }
}

void TShapeControlListBox::ParseOBJ() {
    TShapeControlScrollBar::ParseOBJ();
    const QByteArray list = Subrecord(OBJ, TFt::LbsData);
    if (list.isEmpty())
        return;
    TByteReader in(AsBytes(list));
    LBS.Formula = ReadTokens(in.Sub(in.U16()));
    LBS.EntryCount = in.U16();
    LBS.SelectedEntry = in.U16();
    LBS.Style = in.U16();
    LBS.LinkedEdit = in.U16();
    if (IsComboBox()) {
        LBS.ComboStyle = in.U16();
        LBS.LineCount = in.U16();
    } else if (LBS.Style & MultiselectStyles) {
        LBS.Multiselect = ToByteArray(in.Bytes(LBS.EntryCount));
    }
}

} // namespace Biff
