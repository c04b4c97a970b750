#pragma once

#include <QMap>
#include <QString>

/// Builds a small Office Open XML package in memory.
class TPackageBuilder {
public:
    /// Adds a part. "XMLNS" in it stands for the declarations of SpreadsheetML and the customary prefixes.
    TPackageBuilder& Part(const QString& name, QByteArray content);

    /// Adds a relationship of the part `owner`, or of the package when that is empty. An address is external.
    TPackageBuilder& Link(const QString& owner, const QString& id, const QString& kind, const QString& target);

    QByteArray Finish() const;

private:
    QMap<QString, QByteArray> FParts;
    QMap<QString, QString> FLinks;
};

/// Replaces "XMLNS" as TPackageBuilder::Part does.
QByteArray WithNamespaces(QByteArray xml);
