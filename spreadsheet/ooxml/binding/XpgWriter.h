#pragma once

#include "spreadsheet/ooxml/binding/XpgFields.h"

class QXmlStreamWriter;

/// Calls `visit` for each element that `type` has under `element`, at any depth, with its type; as the writer
/// walks them, the elements at their defaults included.
void XpgForEachElement(const void* element, const TXpgType& type, const TXpgVisitor& visit);

/// Calls `visit` for each object of the schema class T under `root`, at any depth.
template <class T, class TRoot> void XpgForEach(TRoot& root, const std::function<void(T&)>& visit) {
    XpgForEachElement(&root, XpgTypeOf<TRoot>(), [&](const void* element, const TXpgType& type) {
        // The trees are the caller's own, so what is found may be changed.
        if (type.Fields.data() == XpgTypeOf<T>().Fields.data())
            visit(*static_cast<T*>(const_cast<void*>(element)));
    });
}

/// Writes schema classes as one XML part: the one loop that walks all their tables, as TXPGReader does to read them.
///
/// Values equal to their class's defaults are left out, as the reader gives them back anyway, except attributes that
/// the schema requires and the elements of DrawingML. Of two names for one member, the first is written, so a class
/// lists first the name that the schema gives it where it stands. Elements of the part's own namespace take no prefix;
/// the others take their customary one, declared on the root. Unknown elements keep the names that the file gave.
class TXPGWriter {
public:
    template <class T> static QByteArray Write(const T& root, TXpgNamespace schema, TXpgName rootName) {
        return WriteRoot(&root, XpgTypeOf<T>(), schema, rootName);
    }

private:
    TXPGWriter(QXmlStreamWriter& xml, TXpgNamespace schema, std::string_view rootName)
        : FXml(xml), FSchema(schema), FRootName(rootName) {}

    static QByteArray WriteRoot(const void* root, const TXpgType& type, TXpgNamespace schema, TXpgName rootName);
    void WriteElement(const void* element, const TXpgType& type, TXpgNamespace space);
    void WriteChildren(const void* element, const TXpgType& type, TXpgNamespace space);
    void WriteField(const void* owner, const TXpgType& ownerType, const TXpgField& field, TXpgNamespace space);
    void WriteAny(const TXPGAnyElement& element);
    QString ElementName(const TXpgName& name, TXpgNamespace space) const;
    QString Text(const QString& text, TXpgNamespace space) const;

    QXmlStreamWriter& FXml;
    TXpgNamespace FSchema;
    std::string_view FRootName;
};
