#pragma once

#include "base/CodePages.h"
#include "richtext/model/Lists.h"
#include "richtext/model/Model.h"
#include "richtext/rtf/RtfTokenizer.h"

/// The fonts, colours and lists that the head of an RTF file defines. Each Read consumes the rest of its group.
class TRtfTables {
public:
    struct TFont {
        QString Name;
        int CodePage = 0; ///< 0 for that of the document.
        TFontFallback Fallback;
        TFontFacts Facts; ///< As the table says them, for saving.
    };

    void ReadFonts(TRtfTokenizer& in);
    void ReadColors(TRtfTokenizer& in);
    void ReadLists(TRtfTokenizer& in);
    void ReadListOverrides(TRtfTokenizer& in);

    /// What the table says of each font, by their names.
    std::map<QString, TFontFacts> FontFacts() const;

    /// Null when the font is not defined.
    const TFont* Font(int number) const;
    QColor Color(int number) const;
    std::shared_ptr<const TStoryList> List(int number) const;

    int CodePage = CodePage::Ansi;

private:
    TListLevel ReadLevel(TRtfTokenizer& in) const;
    void ReadListPictures(TRtfTokenizer& in);

    std::map<int, TFont> FFonts;
    std::vector<QColor> FColors;
    std::map<int, std::shared_ptr<const TStoryList>> FListsById;
    std::map<int, std::shared_ptr<const TStoryList>> FListsByNumber;
    std::vector<std::shared_ptr<const TStoryPicture>> FListPictures; ///< Picture bullets, by \\levelpicture.
};

/// Consumes the rest of a group and returns the text in it.
QString ReadRtfGroupText(TRtfTokenizer& in, int codePage);

/// Reads the rest of an `\info` group: the title, the author and the other properties of the document.
void ReadRtfInfo(TRtfTokenizer& in, int codePage, TWordSummaryInformation& properties);

/// The properties that the author named, of the rest of a \\userprops group.
std::vector<TCustomProperty> ReadRtfUserProperties(TRtfTokenizer& in, int codePage);

/// How a section writes the numbers of its pages.
/// How endnotes are numbered.
inline const std::map<std::string_view, TNumberFormat> RtfEndnoteNumbers = {{"aftnnar", TNumberFormat::Decimal},
                                                                            {"aftnnalc", TNumberFormat::LowerLetter},
                                                                            {"aftnnauc", TNumberFormat::UpperLetter},
                                                                            {"aftnnrlc", TNumberFormat::LowerRoman},
                                                                            {"aftnnruc", TNumberFormat::UpperRoman}};

inline const std::map<std::string_view, TNumberFormat> RtfPageNumbers = {{"pgndec", TNumberFormat::Decimal},
                                                                         {"pgnucrm", TNumberFormat::UpperRoman},
                                                                         {"pgnlcrm", TNumberFormat::LowerRoman},
                                                                         {"pgnucltr", TNumberFormat::UpperLetter},
                                                                         {"pgnlcltr", TNumberFormat::LowerLetter}};

/// RTF's kinds of a property that the author named, by the index of TCustomProperty::Value.
constexpr int RtfPropertyTypes[] = {30, 3, 5, 11, 64};

/// Consumes the rest of a group of data written in hexadecimal, or as binary, and returns its bytes.
QByteArray ReadRtfData(TRtfTokenizer& in);

/// Consumes the rest of a \pict group. The run has no picture when the kind is unknown.
TStoryRun ReadRtfPicture(TRtfTokenizer& in);
