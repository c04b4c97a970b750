#pragma once

#include "tests/spreadsheet/biff/BookBuilder.h"

// Spells out the drawing of a sheet in an .xls file.

/// An Office drawing record. A container may announce bytes that follow in later records.
inline QByteArray Art(TFbt type, const QByteArray& body, int instance = 0, int later = 0) {
    return TByteWriter().U16(instance << 4).U16(uint16_t(type)).U32(body.size() + later).Bytes(body).Take();
}

inline QByteArray Shape(int type, int id, const QByteArray& more = {}) {
    const QByteArray anchor = Art(TFbt::ClientAnchor, Words({0, 1, 0, 2, 0, 3, 0, 4, 0}));
    return Art(TFbt::SpContainer,
               Art(TFbt::Sp, Words({id, 0, 0, 0}), type) + more + anchor + Art(TFbt::ClientData, {}));
}

inline QByteArray Obj(int type, int id, const QByteArray& subrecords = {}) {
    return Record(TRecId::Obj, Words({0x15, 18, type, id, 0}) + QByteArray(12, 0) + subrecords + Words({0, 0}));
}

inline QByteArray Txo(const char* first, const QString& second) {
    return Record(TRecId::Txo, Words({0, 0, 0, 0, 0, int(strlen(first) + second.size()), 16, 0, 0})) +
           Record(TRecId::Continue, Hex("00") + first) + Record(TRecId::Continue, Text(second).mid(2)) +
           Record(TRecId::Continue, Words({0, 5, 0, 0, 3, 0, 0, 0}));
}

/// Each shape with the records that follow it. The last piece of the drawing comes as a CONTINUE record.
inline QByteArray Drawing(const std::vector<std::pair<QByteArray, QByteArray>>& shapes) {
    int size = 0;
    for (const auto& [shape, records] : shapes)
        size += int(shape.size());
    const QByteArray root = Art(TFbt::SpContainer, Art(TFbt::Sp, Words({1, 0, 5, 0})));
    const QByteArray start = Art(TFbt::Dg, Words({0, 0, 9, 0}), 1) + Art(TFbt::SpgrContainer, root, 0, size);
    QByteArray result = Record(TRecId::MsoDrawing, Art(TFbt::DgContainer, start, 0, size));
    for (const auto& [shape, records] : shapes)
        result += Record(&shape == &shapes.back().first ? TRecId::Continue : TRecId::MsoDrawing, shape) + records;
    return result;
}
