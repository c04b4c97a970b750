#include "spreadsheet/drawingml/XPGDocXLSXDrawing.h"

#include "base/XmlTokenizer.h"
#include "spreadsheet/drawingml/XPGDocXLSXChart.h"
#include "spreadsheet/model/drawing/Images.h"
#include "spreadsheet/ooxml/package/OPCContainer.h"

namespace {

std::shared_ptr<TXPGDocXLSXChart> OpenChart(TOPCContainer& package, const TOPCItem& part) {
    auto chart = std::make_shared<TXPGDocXLSXChart>(package.SaveItemData(part));
    IgnoreDamage([&] {
        if (const TOPCItem* style = package.FindByType(part, u"chartStyle"))
            chart->AddStyle(package.SaveItemData(*style));
        if (const TOPCItem* colors = package.FindByType(part, u"chartColorStyle"))
            chart->AddColors(package.SaveItemData(*colors));
    });
    return chart;
}

// A chart is read only when it is asked for; on opening it is only made sure that it can be, so that its damage is
// told with the rest of the workbook's.
bool IsWellFormed(TOPCContainer& package, const TOPCItem& part) {
    return IgnoreDamage([&] {
        TXmlTokenizer xml(package.ItemOpenStream(part));
        while (xml.Next() != TXmlToken::Finished) {
        }
    });
}

} // namespace

void TXPGDocXLSXDrawing::Load(TOPCContainer& package, const TOPCItem& part, TXc12GraphicImages& images) {
    TXPGReader reader(package.ItemOpenStream(part), package.Context());
    reader.Observe<Dml::TCT_Blip>([&](Dml::TCT_Blip& blip) {
        IgnoreDamage([&] {
            if (const TOPCItem* image = package.FindPart(part, blip.R_Embed, u"image"))
                blip.Image =
                    images.Xc12_Add([data = package.SaveItemData(*image)] { return data.Read(); }, image->Name());
        });
    });
    reader.Observe<Xdr::TCT_GraphicalObjectData>([&](Xdr::TCT_GraphicalObjectData& data) {
        if (!data.ChartReference)
            return;
        const QString& id = data.ChartReference->R_Id;
        const TOPCItem* chart = nullptr;
        IgnoreDamage([&] { chart = package.FindPart(part, id, u"chart"); });
        if (!chart) {
            QString target;
            IgnoreDamage([&] { target = package.FindTarget(part, id); });
            return LostCharts.append(target.isEmpty() ? id : target);
        }
        if (!IsWellFormed(package, *chart))
            LostCharts.append(chart->Name());
        IgnoreDamage([&] {
            if (package.Checkout(chart))
                data.Chart = OpenChart(package, *chart);
        });
    });
    Xdr::TCT_Drawing drawing;
    reader.Read(drawing, TXpgNamespace::SheetDrawing, "wsDr");
    WsDr = std::move(drawing);
}
