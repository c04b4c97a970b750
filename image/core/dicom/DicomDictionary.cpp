#include "image/core/dicom/DicomDictionary.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace {

constexpr std::string_view TypeCodes = "AEASATCSDADSDTFDFLISLOLTOBOFOWPNSHSLSQSSSTTMUIULUNURUSUT????";

constexpr char DataElements[] =
#include "image/core/dicom/DataElements.inc"
    ;

struct TRow {
    uint32_t Tag;
    TDicomDictionaryEntry Entry;
};

TRow ParseRow(std::string_view line) {
    constexpr size_t SourceColumn = 9;
    constexpr size_t TypeColumn = 11;
    constexpr size_t NameColumn = 17;
    uint32_t tag = 0;
    std::from_chars(line.begin(), line.end(), tag, 16);
    const std::string_view type = line.substr(TypeColumn);
    const TIEDicomTagSource source = line[SourceColumn] == 'R'   ? dsDeprecated
                                     : line[SourceColumn] == 'P' ? dsProprietary
                                                                 : dsStandard;
    // The elements of a maker's group have no name.
    return {tag,
            {line.substr(std::min(NameColumn, line.size())),
             type.starts_with("US/SS") ? dvUSorSS : DicomTagTypeFromText(type.substr(0, 2)), source}};
}

std::vector<TRow> ParseDictionary() {
    std::vector<TRow> rows;
    for (std::string_view rest(DataElements, sizeof DataElements - 1); !rest.empty();) {
        const size_t end = rest.find('\n');
        rows.push_back(ParseRow(rest.substr(0, end)));
        rest.remove_prefix(end + 1);
    }
    return rows;
}

/// Curves and overlays repeat in the even groups after their first.
uint16_t FirstOfRepeatingGroup(uint16_t group) {
    const uint16_t first = group & 0xFF01;
    return first == 0x5000 || first == 0x6000 ? first : group;
}

} // namespace

TIEDicomTagType DicomTagTypeFromText(std::string_view code) {
    for (size_t index = 0; index < size_t(dvUSorSS); ++index) {
        if (TypeCodes.substr(index * 2, 2) == code)
            return TIEDicomTagType(index);
    }
    if (code == "UC")
        return dvUT;
    return code == "OD" || code == "OL" || code == "OV" || code == "SV" || code == "UV" ? dvUN : dvUnknown;
}

std::string_view DicomTagTypeToText(TIEDicomTagType type) {
    return TypeCodes.substr(size_t(type) * 2, 2);
}

std::optional<TDicomDictionaryEntry> LookupDicomTag(uint16_t group, uint16_t element) {
    static const std::vector<TRow> dictionary = ParseDictionary();
    const uint32_t tag = uint32_t(FirstOfRepeatingGroup(group)) << 16 | element;
    const auto row = std::ranges::lower_bound(dictionary, tag, {}, &TRow::Tag);
    if (row != dictionary.end() && row->Tag == tag)
        return row->Entry;
    if (element == 0)
        return TDicomDictionaryEntry{"Group Length", dvUL, dsDeprecated};
    // PS3.5 7.8.1: these elements of a private group name the owners of its blocks.
    if (group % 2 == 1 && element >= 0x10 && element <= 0xFF)
        return TDicomDictionaryEntry{"Private Creator", dvLO, dsProprietary};
    return {};
}
