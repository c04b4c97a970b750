#include "spreadsheet/ooxml/binding/XpgFields.h"

namespace {

QString NameOf(const TXpgField& field) {
    QString name = QString::fromUtf8(field.Name.Local.data(), qsizetype(field.Name.Local.size()));
    if (field.InnerName)
        name += u'/' + QString::fromUtf8(field.InnerName);
    return name.isEmpty() ? QStringLiteral("text()") : name;
}

} // namespace

bool XpgSame(const void* first, const void* second, const TXpgType& type, QString& where) {
    for (const TXpgField& field : type.Fields) {
        if (!field.Same || field.Same(first, second, where))
            continue;
        if (field.Kind == TXpgField::TKind::Group)
            return false;
        const QString name = field.Kind == TXpgField::TKind::Attribute ? u'@' + NameOf(field) : NameOf(field);
        where =
            where.isEmpty() || where.startsWith(u'[') || where.startsWith(u' ') ? name + where : name + u'/' + where;
        return false;
    }
    return true;
}
