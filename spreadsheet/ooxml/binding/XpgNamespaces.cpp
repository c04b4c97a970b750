#include "spreadsheet/ooxml/binding/XpgNamespaces.h"

TXpgNamespace XpgNamespaceOf(std::string_view uri) {
    using enum TXpgNamespace;
    static constexpr std::pair<std::string_view, TXpgNamespace> Known[] = {
        {"", None},
        {"http://schemas.openxmlformats.org/spreadsheetml/2006/main", Spreadsheet},
        {"http://schemas.openxmlformats.org/drawingml/2006/main", Drawing},
        {"http://schemas.openxmlformats.org/drawingml/2006/chart", Chart},
        {"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing", SheetDrawing},
        {"http://schemas.openxmlformats.org/officeDocument/2006/relationships", RelationshipId},
        {"http://schemas.openxmlformats.org/package/2006/relationships", Relationships},
        {"http://schemas.openxmlformats.org/package/2006/content-types", ContentTypes},
        {"http://schemas.openxmlformats.org/markup-compatibility/2006", Compatibility},
        {"http://schemas.microsoft.com/office/excel/2006/main", Macros},
        {"http://purl.oclc.org/ooxml/spreadsheetml/main", Spreadsheet},
        {"http://purl.oclc.org/ooxml/drawingml/main", Drawing},
        {"http://purl.oclc.org/ooxml/drawingml/chart", Chart},
        {"http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing", SheetDrawing},
        {"http://purl.oclc.org/ooxml/officeDocument/relationships", RelationshipId},
    };
    for (const auto& [known, space] : Known)
        if (uri == known)
            return space;
    return Other;
}
