#pragma once

#include "richtext/model/Model.h"

#include <QByteArray>
#include <initializer_list>
#include <string_view>

// The elements of a Word package's main schema that its writer builds each part from, with the names of its schemas.

namespace Docx {

inline const QByteArray Schemas = "http://schemas.openxmlformats.org/";
inline const QByteArray RelationshipTypes = Schemas + "officeDocument/2006/relationships";
inline const QByteArray ShapeSchema = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";
inline const QByteArray Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

struct TAttribute {
    TAttribute(const char* name, const QByteArray& value) : Text(" w:" + QByteArray(name) + "=\"" + value + '"') {}
    TAttribute(const char* name, int value) : TAttribute(name, QByteArray::number(value)) {}

    QByteArray Text;
};

QByteArray Element(std::string_view name, std::initializer_list<TAttribute> attributes = {},
                   const QByteArray& content = {});

template <class TValue> QByteArray Value(std::string_view name, const TValue& value) {
    return Element(name, {{"val", value}});
}

QByteArray Hex(const QColor& color);
QByteArray Shading(const QColor& color);
QByteArray Border(int side, const TStoryBorder& border);
QByteArray Width(std::string_view name, int twips);
QByteArray RunProperties(const TCharStyle& style);
QByteArray RunText(QStringView text);

} // namespace Docx
