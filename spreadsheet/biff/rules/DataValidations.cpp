#include "spreadsheet/biff/rules/DataValidations.h"

#include "spreadsheet/biff/records/Tolerance.h"

namespace Biff {

namespace {

constexpr size_t MaxAreas = 4095;

// Control characters are trimmed like blanks: an empty text is stored as one NUL.
QString ReadText(TByteReader& in) {
    const int length = in.U16();
    if (in.PeekU8() > 1)
        throw EFormatError("Unhandled string in DV");
    const QString text = BIFFStrToString(in, length);
    QStringView trimmed = text;
    while (!trimmed.isEmpty() && trimmed.front() <= u' ')
        trimmed = trimmed.sliced(1);
    while (!trimmed.isEmpty() && trimmed.back() <= u' ')
        trimmed.chop(1);
    return trimmed.toString();
}

QByteArray ReadCondition(TByteReader& in) {
    const uint16_t size = in.U16();
    in.Skip(2);
    return ToByteArray(in.Bytes(size));
}

TDataValidation ReadValidation(TByteReader in) {
    TDataValidation validation;
    validation.Options = in.U32();
    validation.InputTitle = ReadText(in);
    validation.ErrorTitle = ReadText(in);
    validation.InputMsg = ReadText(in);
    validation.ErrorMsg = ReadText(in);
    validation.Formula1 = ReadCondition(in);
    validation.Formula2 = ReadCondition(in);
    if (TByteReader(in).U16() <= MaxAreas)
        validation.Areas = ReadAreas(in);
    return validation;
}

} // namespace

void TDataValidations::LoadFromStream(TXLSStream& stream, const TRecord& dval) {
    TByteReader in = dval.Reader();
    RecDVAL = {in.U16(), in.I32(), in.I32(), in.I32()};
    while (const auto dv = stream.NextIf(TRecId::Dv))
        ReadIfSound([&] { Items.push_back(ReadValidation(dv->Reader())); });
}

} // namespace Biff
