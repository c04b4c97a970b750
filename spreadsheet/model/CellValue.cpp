#include "spreadsheet/model/CellValue.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<QStringView, 9> ErrorLiterals = {
    u"_ERROR_ERROR_", u"#NULL!", u"#DIV/0!", u"#VALUE!", u"#REF!", u"#NAME?", u"#NUM!", u"#N/A", u"#GETTING_DATA"};

} // namespace

QString CellErrorToText(TXc12CellError error) {
    return ErrorLiterals[size_t(error) < ErrorLiterals.size() ? size_t(error) : 0].toString();
}

TXc12CellError ErrorTextToCellError(QStringView text) {
    const auto found = std::ranges::find(ErrorLiterals, text);
    return found == ErrorLiterals.end() ? errUnknown : TXc12CellError(found - ErrorLiterals.begin());
}
