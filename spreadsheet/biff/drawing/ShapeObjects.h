#pragma once

#include "spreadsheet/biff/records/RecordStream.h"

#include <map>
#include <memory>
#include <vector>

namespace Biff {

enum class TMSOShapeType {
    mstUnknown,
    mstCtrlLabel,
    mstCtrlButton,
    mstCtrlListBox,
    mstCtrlCheckBox,
    mstCtrlComboBox,
    mstCtrlRadioButton,
    mstCtrlGroupBox,
    mstCtrlScrollBar,
    mstTextBox,
    mstTextShape,
    mstNote,
    mstChart,
};
using enum TMSOShapeType;

/// The subrecords of an OBJ record ([MS-XLS] 2.5.149).
enum class TFt : uint16_t {
    End = 0x00,
    Macro = 0x04,
    Cbls = 0x0A,
    Rbo = 0x0B,
    Sbs = 0x0C,
    SbsFormula = 0x0E,
    RboData = 0x11,
    CblsData = 0x12,
    LbsData = 0x13,
    CblsFormula = 0x14,
    Common = 0x15,
};

using TObjSubrecords = std::map<TFt, QByteArray>;

/// What stands behind a shape in the sheet's own terms: the content of its OBJ record.
struct TShapeOutsideMso {
    virtual ~TShapeOutsideMso() = default;

    /// Takes what it understands from the subrecords.
    virtual void ParseOBJ() {}

    uint16_t ObjId = 0;
    uint16_t Options = 0;
    TMSOShapeType ShapeType = mstUnknown;
    TObjSubrecords OBJ;
};

struct TRecTXORUN {
    uint16_t CharIndex = 0;
    uint16_t FontIndex = 0;
};

/// An object that can have a text.
struct TShapeOutsideMsoBaseText : TShapeOutsideMso {
    /// Reads a TXO record and takes the CONTINUE records with its text and runs.
    void Read(TXLSStream& stream, const TRecord& txo);

    QByteArray TXO = QByteArray(18, 0);
    QString Text;
    std::vector<TRecTXORUN> TXORuns;
};

/// A cell's comment. All but its text comes from the NOTE record.
struct TShapeOutsideMsoNote : TShapeOutsideMsoBaseText {
    int CellCol = 0;
    int CellRow = 0;
    uint16_t NoteOptions = 0;
    QString Author;
};

/// Reads an OBJ record into an object of the class that its type calls for. Throws EFormatError.
std::unique_ptr<TShapeOutsideMso> ReadOBJ(TByteReader in);

} // namespace Biff
