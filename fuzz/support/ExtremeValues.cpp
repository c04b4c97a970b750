// Faults gather where a count, size or index is extreme, and libFuzzer's own mutations seldom make one. Half of all
// mutations therefore set several numbers of the input, written out or binary, to such values.

#include <random>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

constexpr const char* Digits = "0123456789";
constexpr const char* ExtremeTexts[] = {"0",     "-1",      "255",        "32767",       "65536",      "16384",
                                        "1e308", "1048577", "2147483647", "-2147483648", "4294967295", "1e18"};
constexpr uint32_t ExtremeWords[] = {0, 1, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};

/// More changes than one for so many bytes would leave little that a parser accepts.
constexpr size_t BytesPerChange = 200;
constexpr size_t MaxChanges = 32;

void ReplaceWrittenNumber(std::string& input, std::minstd_rand& random) {
    const size_t begin = input.find_first_of(Digits, random() % input.size());
    if (begin == input.npos)
        return;
    const size_t end = input.find_first_not_of(Digits, begin);
    input.replace(begin, end - begin, ExtremeTexts[random() % std::size(ExtremeTexts)]);
}

void ReplaceBinaryNumber(std::string& input, std::minstd_rand& random) {
    const uint32_t word = ExtremeWords[random() % std::size(ExtremeWords)];
    const size_t size = word > UINT16_MAX ? sizeof(uint32_t) : sizeof(uint16_t);
    const bool isBigEndian = random() % 4 == 0;
    const size_t begin = random() % input.size();
    for (size_t i = 0; i < size && begin + i < input.size(); ++i)
        input[begin + i] = char(word >> 8 * (isBigEndian ? size - 1 - i : i));
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    std::minstd_rand random(seed);
    if (size == 0 || random() % 2 == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::string input(reinterpret_cast<const char*>(data), size);
    const auto replace =
        input.find('\0') == input.npos || random() % 8 == 0 ? ReplaceWrittenNumber : ReplaceBinaryNumber;
    for (size_t changes = 1 + random() % std::min(1 + size / BytesPerChange, MaxChanges); changes > 0; --changes)
        replace(input, random);
    return input.copy(reinterpret_cast<char*>(data), maxSize);
}
