#pragma once

#include "spreadsheet/model/book/PackagePart.h"

#include <cstdint>
#include <vector>

/// Numbered as in files.
enum class TXc12PaperSize : uint8_t {
    psNone,
    psLetter,
    psLetterSmall,
    psTabloid,
    psLedger,
    psLegal,
    psStatement,
    psExecutive,
    psA3,
    psA4,
    psA4Small,
    psA5,
    psB4,
    psB5,
    psFolio,
    psQuarto,
    ps10X14,
    ps11X17,
    psNote,
    psEnv9,
    psEnv10,
    psEnv11,
    psEnv12,
    psEnv14,
    psCSheet,
    psDSheet,
    psESheet,
    psEnvDL,
    psEnvC5,
    psEnvC3,
    psEnvC4,
    psEnvC6,
    psEnvC65,
    psEnvB4,
    psEnvB5,
    psEnvB6,
    psEnvItaly,
    psEnvMonarch,
    psEnvPersonal,
    psFanfoldUS,
    psFanfoldStdGerman,
    psFanfoldLglGerman,
    psISO_B4,
    psJapanesePostcard,
    ps9X11,
    ps10X11,
    ps15X11,
    psEnvInvite,
    psReserved48,
    psReserved49,
    psLetterExtra,
    psLegalExtra,
    psTabloidExtra,
    psA4Extra,
    psLetterTransverse,
    psA4Transverse,
    psLetterExtraTransverse,
    psAPlus,
    psBPlus,
    psLetterPlus,
    psA4Plus,
    psA5Transverse,
    psB5transverse,
    psA3Extra,
    psA5Extra,
    psB5Extra,
    psA2,
    psA3Transverse,
    psA3ExtraTransverse
};
using enum TXc12PaperSize;

enum class TXc12PageOrder : uint8_t { x12poDownThenOver, x12poOverThenDown };
using enum TXc12PageOrder;

enum class TXc12Orientation : uint8_t { x12oDefault, x12oPortrait, x12oLandscape };
using enum TXc12Orientation;

enum class TXc12CellComments : uint8_t { x12ccNone, x12ccAsDisplayed, x12ccAtEnd };
using enum TXc12CellComments;

enum class TXc12PrintError : uint8_t { x12peDisplayed, x12peBlank, x12peDash, x12peNA };
using enum TXc12PrintError;

/// Paper, scale and order of the printed pages.
struct TXc12PageSetup {
    int PaperSize = 0; ///< A TXc12PaperSize; 0 leaves it to the user's region.
    int Scale = 100;
    int FirstPageNumber = 1;
    int FitToWidth = 1;
    int FitToHeight = 1;
    TXc12PageOrder PageOrder = x12poDownThenOver;
    TXc12Orientation Orientation = x12oDefault;
    bool UsePrinterDefaults = true;
    bool BlackAndWhite = false;
    bool Draft = false;
    TXc12CellComments CellComments = x12ccNone;
    bool UseFirstPageNumber = false;
    TXc12PrintError Errors = x12peDisplayed;
    int HorizontalDpi = 600;
    int VerticalDpi = 600;
    int Copies = 1;
    TXc12PackagePart PrinterSettings;
};

struct TXc12PrintOptions {
    bool HorizontalCentered = false;
    bool VerticalCentered = false;
    bool Headings = false;
    bool GridLines = false;
    bool GridLinesSet = true;
};

/// In inches.
struct TXc12PageMargins {
    double Left = 0.7;
    double Right = 0.7;
    double Top = 0.75;
    double Bottom = 0.75;
    double Header = 0.3;
    double Footer = 0.3;
};

/// The texts keep the file's "&" codes.
struct TXc12HeaderFooter {
    bool DifferentOddEven = false;
    bool DifferentFirst = false;
    bool ScaleWithDoc = true;
    bool AlignWithMargins = true;
    QString OddHeader;
    QString OddFooter;
    QString EvenHeader;
    QString EvenFooter;
    QString FirstHeader;
    QString FirstFooter;
};

/// A page break before the row or column Id, across Min to Max. Man marks a manual one, Pt a pivot table's.
struct TXc12Break {
    int Id = 0;
    int Min = 0;
    int Max = 0;
    bool Man = false;
    bool Pt = false;
};

/// The breaks between a sheet's rows, or between its columns.
class TXc12PageBreaks : public std::vector<TXc12Break> {
public:
    /// The position of the first break before that row or column, or -1.
    int Find(int id) const;

    /// How many of the breaks run across that column or row.
    int Hits(int line) const;
};
