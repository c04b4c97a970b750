#pragma once

#include "spreadsheet/model/sheet/PageSetup.h"
#include "spreadsheet/ooxml/sml/References.h"

inline TXpgLiterals XpgLiteralsOf(TXc12PageOrder) {
    return {"downThenOver", "overThenDown"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12Orientation) {
    return {"default", "portrait", "landscape"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12CellComments) {
    return {"none", "asDisplayed", "atEnd"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12PrintError) {
    return {"displayed", "blank", "dash", "NA"};
}

namespace Sml {

/// Margins in inches.
struct TCT_PageMargins : TXc12PageMargins {
    TCT_PageMargins() { Left = Right = Top = Bottom = Header = Footer = 0; }

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_PageMargins::Left>("left"),     RequiredAttr<&TCT_PageMargins::Right>("right"),
        RequiredAttr<&TCT_PageMargins::Top>("top"),       RequiredAttr<&TCT_PageMargins::Bottom>("bottom"),
        RequiredAttr<&TCT_PageMargins::Header>("header"), RequiredAttr<&TCT_PageMargins::Footer>("footer"),
    };
};

/// What is printed besides the cells, and where on the page.
struct TCT_PrintOptions : TXc12PrintOptions {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_PrintOptions::HorizontalCentered>("horizontalCentered"),
        Attr<&TCT_PrintOptions::VerticalCentered>("verticalCentered"),
        Attr<&TCT_PrintOptions::Headings>("headings"),
        Attr<&TCT_PrintOptions::GridLines>("gridLines"),
        Attr<&TCT_PrintOptions::GridLinesSet>("gridLinesSet"),
    };
};

/// Paper and scale. The name of `PrinterSettings` gets the relationship's id, for the reader to resolve.
struct TCT_PageSetup : TXc12PageSetup {
    TCT_PageSetup() { PaperSize = int(psLetter); }

    QString R_Id;

    TXc12PageSetup Result() {
        PrinterSettings.Name = R_Id;
        return *this;
    }
    static TCT_PageSetup From(const TXc12PageSetup& setup) {
        TCT_PageSetup read;
        static_cast<TXc12PageSetup&>(read) = setup;
        read.R_Id = setup.PrinterSettings.Name;
        return read;
    }

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_PageSetup::PaperSize>("paperSize"),
        Attr<&TCT_PageSetup::Scale>("scale"),
        Attr<&TCT_PageSetup::FirstPageNumber>("firstPageNumber"),
        Attr<&TCT_PageSetup::FitToWidth>("fitToWidth"),
        Attr<&TCT_PageSetup::FitToHeight>("fitToHeight"),
        Attr<&TCT_PageSetup::PageOrder>("pageOrder"),
        Attr<&TCT_PageSetup::Orientation>("orientation"),
        Attr<&TCT_PageSetup::UsePrinterDefaults>("usePrinterDefaults"),
        Attr<&TCT_PageSetup::BlackAndWhite>("blackAndWhite"),
        Attr<&TCT_PageSetup::Draft>("draft"),
        Attr<&TCT_PageSetup::CellComments>("cellComments"),
        Attr<&TCT_PageSetup::UseFirstPageNumber>("useFirstPageNumber"),
        Attr<&TCT_PageSetup::Errors>("errors"),
        Attr<&TCT_PageSetup::HorizontalDpi>("horizontalDpi"),
        Attr<&TCT_PageSetup::VerticalDpi>("verticalDpi"),
        Attr<&TCT_PageSetup::Copies>("copies"),
        Attr<&TCT_PageSetup::R_Id>("r:id"),
    };
};

using TCT_CsPageSetup = TCT_PageSetup;

/// The texts above and below each page.
struct TCT_HeaderFooter : TXc12HeaderFooter {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_HeaderFooter::DifferentOddEven>("differentOddEven"),
        Attr<&TCT_HeaderFooter::DifferentFirst>("differentFirst"),
        Attr<&TCT_HeaderFooter::ScaleWithDoc>("scaleWithDoc"),
        Attr<&TCT_HeaderFooter::AlignWithMargins>("alignWithMargins"),
        ChildText<&TCT_HeaderFooter::OddHeader>("oddHeader"),
        ChildText<&TCT_HeaderFooter::OddFooter>("oddFooter"),
        ChildText<&TCT_HeaderFooter::EvenHeader>("evenHeader"),
        ChildText<&TCT_HeaderFooter::EvenFooter>("evenFooter"),
        ChildText<&TCT_HeaderFooter::FirstHeader>("firstHeader"),
        ChildText<&TCT_HeaderFooter::FirstFooter>("firstFooter"),
    };
};

/// One page break.
struct TCT_Break : TXc12Break {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_Break::Id>("id"),   Attr<&TCT_Break::Min>("min"), Attr<&TCT_Break::Max>("max"),
        Attr<&TCT_Break::Man>("man"), Attr<&TCT_Break::Pt>("pt"),
    };
};

} // namespace Sml
