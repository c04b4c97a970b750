#include "spreadsheet/drawingml/XPGDocXLSXDrawing.h"

#include "base/XmlTokenizer.h"
#include "spreadsheet/drawingml/XPGDocXLSXChart.h"
#include "spreadsheet/model/drawing/Images.h"
#include "spreadsheet/ooxml/binding/XpgWriter.h"
#include "spreadsheet/ooxml/package/OPCContainer.h"
#include "spreadsheet/ooxml/package/OPCWriter.h"

#include <QHash>
#include <map>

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

void ForEachFrame(Xdr::TCT_GroupShape& group, const std::function<void(Xdr::TCT_GraphicalObjectFrame&)>& visit) {
    for (Xdr::TCT_GraphicalObjectFrame& frame : group.GraphicFrameXpgList)
        visit(frame);
    for (Xdr::TCT_GroupShape& inner : group.GrpSpXpgList)
        ForEachFrame(inner, visit);
}

void ForEachFrame(Xdr::TEG_ObjectChoices& objects, const std::function<void(Xdr::TCT_GraphicalObjectFrame&)>& visit) {
    if (objects.GraphicFrame)
        visit(objects.GraphicFrame.Create());
    if (objects.GrpSp)
        ForEachFrame(objects.GrpSp.Create(), visit);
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

QString ImageContentType(const QString& extension) {
    static const QHash<QString, QString> types = {
        {"jpeg", "image/jpeg"}, {"png", "image/png"}, {"emf", "image/x-emf"}, {"wmf", "image/x-wmf"},
        {"gif", "image/gif"},   {"bmp", "image/bmp"}, {"tif", "image/tiff"},  {"tiff", "image/tiff"},
    };
    return types.value(extension, QStringLiteral("application/octet-stream"));
}

/// Gives each picture of the drawing an image part of the package and a relationship to it, and says what the
/// pictures had, to be given back once the drawing is written.
class TPictureParts {
public:
    TPictureParts(TOPCWriter& package, const QString& drawing, const TXc12GraphicImages& images)
        : FPackage(package), FDrawing(drawing), FImages(images) {}
    ~TPictureParts() {
        for (const auto& [blip, embed, link] : FGiven) {
            blip->R_Embed = embed;
            blip->R_Link = link;
        }
    }

    void Relate(Dml::TCT_Blip& blip) {
        FGiven.push_back({&blip, blip.R_Embed, blip.R_Link});
        // A linked picture lies outside the package, where the new one has no way to it.
        blip.R_Link.clear();
        blip.R_Embed.clear();
        const TXc12GraphicImage* image = FImages.Find(blip.Image);
        if (!image)
            return;
        QString& id = FIds[blip.Image];
        if (id.isEmpty()) {
            QByteArray bytes = image->Image();
            if (bytes.isEmpty())
                return;
            const QString extension = image->TypeExt();
            const QString part = FPackage.FreeName("xl/media/image%1." + extension);
            FPackage.AddPart(part, ImageContentType(extension), std::move(bytes));
            id = FPackage.Relate(FDrawing, OpcTypes::ImageRelationship, part);
        }
        blip.R_Embed = id;
    }

private:
    struct TGiven {
        Dml::TCT_Blip* Blip;
        QString Embed;
        QString Link;
    };

    TOPCWriter& FPackage;
    QString FDrawing;
    const TXc12GraphicImages& FImages;
    std::map<int, QString> FIds; ///< By picture.
    std::vector<TGiven> FGiven;
};

} // namespace

void TXPGDocXLSXDrawing::Load(TOPCContainer& package, const TOPCItem& part, TXc12GraphicImages& images) {
    TXPGReader reader(package.ItemOpenStream(part), package.Context());
    reader.Observe<Dml::TCT_Blip>([&](Dml::TCT_Blip& blip) {
        IgnoreDamage([&] {
            if (const TOPCItem* image = package.FindPart(part, blip.R_Embed, u"image"))
                blip.Image =
                    images.Xc12_Add([data = package.SaveItemData(*image)] { return data.Read(); }, image->Name());
        });
        if (blip.Image < 0 && !blip.R_Embed.isEmpty())
            IgnoreDamage([&] { LostPictures.append(package.PathOfTarget(part, blip.R_Embed)); });
    });
    reader.Observe<Xdr::TCT_GraphicalObjectData>([&](Xdr::TCT_GraphicalObjectData& data) {
        if (!data.ChartReference)
            return;
        const QString& id = data.ChartReference->R_Id;
        const TOPCItem* chart = nullptr;
        IgnoreDamage([&] { chart = package.FindPart(part, id, u"chart"); });
        if (!chart) {
            QString target = id;
            IgnoreDamage([&] { target = package.PathOfTarget(part, id); });
            return LostCharts.append(target);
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

void TXPGDocXLSXDrawing::Save(TOPCWriter& package, const QString& name, const TXc12GraphicImages& images) {
    // The ids that the drawing had lead nowhere in the new package; they are given back once it is written.
    std::vector<std::pair<Xdr::TCT_GraphicalObjectData*, QString>> given;
    const auto relate = [&](Xdr::TCT_GraphicalObjectFrame& frame) {
        if (!frame.Graphic || !frame.Graphic->GraphicData || !frame.Graphic->GraphicData->ChartReference)
            return;
        Xdr::TCT_GraphicalObjectData& data = frame.Graphic.Create().GraphicData.Create();
        given.emplace_back(&data, data.ChartReference->R_Id);
        const QString chart = package.FreeName(QStringLiteral("xl/charts/chart%1.xml"));
        if (data.Chart && data.Chart->Save(package, chart))
            data.ChartReference.Create().R_Id = package.Relate(name, OpcTypes::ChartRelationship, chart);
        else
            data.ChartReference.Free();
    };
    for (Xdr::TEG_Anchor& anchor : WsDr.Anchors) {
        if (anchor.TwoCellAnchor)
            ForEachFrame(anchor.TwoCellAnchor.Create().Objects, relate);
        if (anchor.OneCellAnchor)
            ForEachFrame(anchor.OneCellAnchor.Create().Objects, relate);
        if (anchor.AbsoluteAnchor)
            ForEachFrame(anchor.AbsoluteAnchor.Create().Objects, relate);
    }
    QByteArray written;
    {
        TPictureParts pictures(package, name, images);
        XpgForEach<Dml::TCT_Blip>(WsDr, [&](Dml::TCT_Blip& blip) { pictures.Relate(blip); });
        // The drawing keeps no hyperlink's address, so that an old id would lead nowhere, or to another part.
        std::vector<std::pair<Dml::TCT_Hyperlink*, QString>> links;
        XpgForEach<Dml::TCT_Hyperlink>(
            WsDr, [&](Dml::TCT_Hyperlink& link) { links.emplace_back(&link, std::exchange(link.R_Id, {})); });
        written = TXPGWriter::Write(WsDr, TXpgNamespace::SheetDrawing, "wsDr");
        for (auto& [link, id] : links)
            link->R_Id = id;
    }
    for (auto& [data, id] : given)
        data->ChartReference.Create().R_Id = id;
    package.AddPart(name, OpcTypes::Drawing, std::move(written));
}
