#pragma once

#include <string_view>

/// The bundle of the least workbook that has a sheet, styles, a drawing and a chart. A later part of the same path
/// takes the place of one of these.
constexpr std::string_view PackageFrame = R"(
@@part [Content_Types].xml
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>
@@part _rels/.rels
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Target="book.xml"
 Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument"/></Relationships>
@@part book.xml
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>
@@part _rels/book.xml.rels
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Target="sheet.xml"
 Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet"/>
<Relationship Id="rId2" Target="styles.xml"
 Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles"/></Relationships>
@@part styles.xml
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"/>
@@part sheet.xml
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheetData><row><c s="1"><v>1.5</v></c><c s="2"><v>-40000</v></c></row></sheetData><drawing r:id="rId1"/></worksheet>
@@part _rels/sheet.xml.rels
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Target="drawing.xml"
 Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing"/></Relationships>
@@part drawing.xml
<wsDr xmlns="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing"
 xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"
 xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<absoluteAnchor><pos x="0" y="0"/><ext cx="1" cy="1"/><graphicFrame><a:graphic><a:graphicData>
<c:chart r:id="rId1"/></a:graphicData></a:graphic></graphicFrame></absoluteAnchor></wsDr>
@@part _rels/drawing.xml.rels
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Target="chart.xml"
 Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart"/></Relationships>
@@part chart.xml
<chartSpace xmlns="http://schemas.openxmlformats.org/drawingml/2006/chart"/>)";
