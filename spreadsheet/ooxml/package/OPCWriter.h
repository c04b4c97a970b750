#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <vector>

/// A package of the Open Packaging Conventions being made: parts with their content types, and the relationships
/// that join them. Part names have no leading "/".
class TOPCWriter {
public:
    void AddPart(const QString& name, const QString& contentType, QByteArray content);
    bool Contains(const QString& name) const { return FParts.contains(name); }

    /// The first name of the pattern, such as "xl/charts/chart%1.xml", that no part has, counting from 1.
    QString FreeName(const QString& pattern) const;

    /// Relates the part `target` to the part `source`, or to the package where `source` is empty, and gives the
    /// relationship's id.
    QString Relate(const QString& source, const QString& type, const QString& target);

    /// The package as a ZIP archive, with its content types and relationship parts.
    QByteArray Finish() const;

private:
    struct TPart {
        QString ContentType;
        QByteArray Content;
    };
    struct TRelationship {
        QString Id;
        QString Type;
        QString Target; ///< Relative to the source's folder.
    };

    std::map<QString, TPart> FParts;
    std::map<QString, std::vector<TRelationship>> FRelationships; ///< By source.
};

// The relationship types and content types of the parts that drawings and charts need.
namespace OpcTypes {
constexpr char ChartRelationship[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart";
constexpr char ChartStyleRelationship[] = "http://schemas.microsoft.com/office/2011/relationships/chartStyle";
constexpr char ChartColorsRelationship[] = "http://schemas.microsoft.com/office/2011/relationships/chartColorStyle";
constexpr char Chart[] = "application/vnd.openxmlformats-officedocument.drawingml.chart+xml";
constexpr char ChartStyle[] = "application/vnd.ms-office.chartstyle+xml";
constexpr char ChartColors[] = "application/vnd.ms-office.chartcolorstyle+xml";
constexpr char Drawing[] = "application/vnd.openxmlformats-officedocument.drawing+xml";
constexpr char ImageRelationship[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
} // namespace OpcTypes
