#pragma once

#include "base/ByteWriter.h"
#include "spreadsheet/biff/BIFF5.h"
#include "spreadsheet/formula/FormulaHandler.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

// Spells out small .xls files record by record.

using Biff::TRecId;

inline QByteArray Hex(const char* digits) {
    return QByteArray::fromHex(digits);
}

inline QByteArray Words(std::initializer_list<int> words) {
    TByteWriter out;
    for (const int word : words)
        out.U16(uint16_t(word));
    return out.Take();
}

inline QByteArray Double(double value) {
    return TByteWriter().F64(value).Take();
}

/// A length of two bytes, the flags, and the characters.
inline QByteArray Text(const QString& text) {
    return TByteWriter().U16(text.size()).U8(1).Utf16(text).Take();
}

/// The same with a length of one byte.
inline QByteArray ShortText(const QString& text) {
    return Text(text).remove(1, 1);
}

inline QByteArray Record(TRecId id, const QByteArray& body = {}) {
    return Words({int(id), int(body.size())}) + body;
}

inline QByteArray Substream(int type, const QByteArray& records, int version = 0x0600) {
    return Record(TRecId::Bof, Words({version, type, 0, 0})) + records + Record(TRecId::Eof);
}

inline QByteArray BoundSheet(const QString& name, int type = 0) {
    return Record(TRecId::BoundSheet, Words({0, 0, type << 8}) + ShortText(name));
}

inline QByteArray NumberCell(int row, int col, double value, int xf = 0) {
    return Record(TRecId::Number, Words({row, col, xf}) + Double(value));
}

/// A workbook stream with one sheet.
inline QByteArray OneSheet(const QByteArray& sheet, const QByteArray& globals = {}) {
    return Substream(0x05, globals + BoundSheet("Data")) + Substream(0x10, sheet);
}

struct TLoadedBook {
    explicit TLoadedBook(const QByteArray& file) { Book.LoadFromStream(AsBytes(file)); }

    TXLSCellValue Value(const char* cell, int sheet = 0) {
        const TXLSCellRef place = *ParseCellRef(std::string_view(cell));
        return Model.Worksheets[sheet].Cells.GetValue(place.Col, place.Row);
    }

    QString Formula(const char* cell, int sheet = 0) {
        const TXLSCellRef place = *ParseCellRef(std::string_view(cell));
        return TXLSFormulaHandler(Model).CellFormulaText(sheet, place.Col, place.Row);
    }

    Biff::TSheet& Sheet() { return *Book.Sheets.at(0); }

    TXc12Manager Model;
    Biff::TBIFF5 Book{Model};
};
