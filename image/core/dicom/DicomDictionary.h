#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

/// The value representations of DICOM PS3.5.
// clang-format off
enum class TIEDicomTagType : uint8_t {
    dvAE, dvAS, dvAT, dvCS, dvDA, dvDS, dvDT, dvFD, dvFL, dvIS, dvLO, dvLT, dvOB, dvOF,
    dvOW, dvPN, dvSH, dvSL, dvSQ, dvSS, dvST, dvTM, dvUI, dvUL, dvUN, dvUR, dvUS, dvUT,
    dvUSorSS, ///< In the dictionary: whichever the pixels are.
    dvUnknown,
};
// clang-format on
using enum TIEDicomTagType;

enum class TIEDicomTagSource { dsStandard, dsDeprecated, dsProprietary };
using enum TIEDicomTagSource;

/// The representations that later editions added count as dvUT (UC) or dvUN (the others), which have their layout.
TIEDicomTagType DicomTagTypeFromText(std::string_view code);
std::string_view DicomTagTypeToText(TIEDicomTagType type);

struct TDicomDictionaryEntry {
    std::string_view Name;
    TIEDicomTagType Type;
    TIEDicomTagSource Source;
};

/// An element of the data dictionary of PS3.6.
std::optional<TDicomDictionaryEntry> LookupDicomTag(uint16_t group, uint16_t element);
