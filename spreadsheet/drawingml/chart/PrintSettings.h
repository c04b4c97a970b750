#pragma once

#include "spreadsheet/drawingml/chart/Values.h"

namespace DmlChart {

XPG_ENUM(TST_PageSetupOrientation, stpsoDefault, stpsoPortrait, stpsoLandscape)

/// The texts above and below a printed chart, with their codes unparsed.
struct TCT_HeaderFooter {
    bool AlignWithMargins = true;
    bool DifferentOddEven = false;
    bool DifferentFirst = false;
    QString OddHeader;
    QString OddFooter;
    QString EvenHeader;
    QString EvenFooter;
    QString FirstHeader;
    QString FirstFooter;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_HeaderFooter::AlignWithMargins>("alignWithMargins"),
        Attr<&TCT_HeaderFooter::DifferentOddEven>("differentOddEven"),
        Attr<&TCT_HeaderFooter::DifferentFirst>("differentFirst"),
        ChildText<&TCT_HeaderFooter::OddHeader>("c:oddHeader"),
        ChildText<&TCT_HeaderFooter::OddFooter>("c:oddFooter"),
        ChildText<&TCT_HeaderFooter::EvenHeader>("c:evenHeader"),
        ChildText<&TCT_HeaderFooter::EvenFooter>("c:evenFooter"),
        ChildText<&TCT_HeaderFooter::FirstHeader>("c:firstHeader"),
        ChildText<&TCT_HeaderFooter::FirstFooter>("c:firstFooter"),
    };
};

/// Margins in inches.
struct TCT_PageMargins {
    std::optional<double> L;
    std::optional<double> R;
    std::optional<double> T;
    std::optional<double> B;
    std::optional<double> Header;
    std::optional<double> Footer;

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_PageMargins::L>("l"),           RequiredAttr<&TCT_PageMargins::R>("r"),
        RequiredAttr<&TCT_PageMargins::T>("t"),           RequiredAttr<&TCT_PageMargins::B>("b"),
        RequiredAttr<&TCT_PageMargins::Header>("header"), RequiredAttr<&TCT_PageMargins::Footer>("footer"),
    };
};

/// The paper and printer settings of a chart.
struct TCT_PageSetup {
    int PaperSize = 1;
    int FirstPageNumber = 1;
    TST_PageSetupOrientation Orientation = TST_PageSetupOrientation::stpsoDefault;
    bool BlackAndWhite = false;
    bool Draft = false;
    bool UseFirstPageNumber = false;
    int HorizontalDpi = 600;
    int VerticalDpi = 600;
    int Copies = 1;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_PageSetup::PaperSize>("paperSize"),
        Attr<&TCT_PageSetup::FirstPageNumber>("firstPageNumber"),
        Attr<&TCT_PageSetup::Orientation>("orientation"),
        Attr<&TCT_PageSetup::BlackAndWhite>("blackAndWhite"),
        Attr<&TCT_PageSetup::Draft>("draft"),
        Attr<&TCT_PageSetup::UseFirstPageNumber>("useFirstPageNumber"),
        Attr<&TCT_PageSetup::HorizontalDpi>("horizontalDpi"),
        Attr<&TCT_PageSetup::VerticalDpi>("verticalDpi"),
        Attr<&TCT_PageSetup::Copies>("copies"),
    };
};

/// How a chart is printed on its own.
struct TCT_PrintSettings {
    TXpgChild<TCT_HeaderFooter> HeaderFooter;
    TXpgChild<TCT_PageMargins> PageMargins;
    TXpgChild<TCT_PageSetup> PageSetup;
    TXpgChild<TCT_RelId> LegacyDrawingHF;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_PrintSettings::HeaderFooter>("c:headerFooter"),
        Child<&TCT_PrintSettings::PageMargins>("c:pageMargins"),
        Child<&TCT_PrintSettings::PageSetup>("c:pageSetup"),
        Child<&TCT_PrintSettings::LegacyDrawingHF>("c:legacyDrawingHF"),
    };
};

} // namespace DmlChart
