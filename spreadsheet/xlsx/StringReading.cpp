#include "spreadsheet/ooxml/sml/RichText.h"
#include "spreadsheet/xlsx/ReadSteps.h"

namespace Xlsx {

TRichText RstToFontRuns(const Sml::TCT_Rst& source, TXc12DataStyleSheet& styles) {
    TRichText rich{XpgDecodeString(source.T)};
    for (const Sml::TCT_RElt& run : source.RXpgList) {
        const int start = int(rich.Text.size());
        if (run.RPr)
            rich.Runs.push_back({start, styles.Fonts.FindOrAdd(CompleteFont(*run.RPr, styles.Fonts[0]))});
        else if (!rich.Runs.empty())
            rich.Runs.push_back({start, TXc12FontRun::OwnFont});
        rich.Text += run.T;
    }
    return rich;
}

int AddSharedString(const Sml::TCT_Rst& source, TXc12Manager& manager) {
    if (source.RXpgList.IsEmpty() && source.T.find("_x") == std::string::npos)
        return manager.SST.FileAddUtf8(source.T);
    TRichText rich = RstToFontRuns(source, manager.StyleSheet);
    return manager.SST.FileAddFormattedString(rich.Text, std::move(rich.Runs));
}

void LoadSST(TLoad& load) {
    Sml::TCT_Sst root;
    Sml::TCT_Rst item;
    load.Package.ReadPart(
        load.Package.ItemOpenRead(load.Package.Workbook(), u"sharedStrings"), root, "sst",
        [&](TXPGReader& reader) { reader.Stream(item, [&] { AddSharedString(item, load.Manager); }); });
    load.SharedStringCount = load.Manager.SST.TotalCount();
    for (const TOPCItem& item : load.Package.Items(load.Package.Workbook()))
        if (item.Is(u"sharedStrings") && !item.Entry && load.SharedStringCount == 0)
            load.LostStringsPart = item.Target;
}

} // namespace Xlsx
