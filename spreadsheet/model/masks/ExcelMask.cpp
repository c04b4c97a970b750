#include "spreadsheet/model/masks/ExcelMask.h"

#include "base/Errors.h"
#include "spreadsheet/model/CellValue.h"

#include <cmath>

namespace {

constexpr size_t TextSectionIndex = 3;

constexpr TMaskCondition Positive = {.Greater = true};
constexpr TMaskCondition NotNegative = {.Equal = true, .Greater = true};
constexpr TMaskCondition Negative = {.Less = true};

TMaskedText Unshowable() {
    return {.Text = QString(TExcelMask::StandardWidth, u'#'), .Unshowable = true};
}

// General and "@" stand for the value; all else is shown around it.
TMaskedText Surround(const TMaskSection& section, QStringView value) {
    TMaskedText out{.Color = section.Color};
    for (const TMaskData& item : section.Items) {
        if (item.Entity == TMaskEntity::General || item.Entity == TMaskEntity::Text)
            out.Text += value;
        else
            out.AddDecoration(item);
    }
    return out;
}

} // namespace

void TMaskedText::AddDecoration(const TMaskData& item) {
    if (item.Entity == TMaskEntity::Fill && !item.Text.isEmpty()) {
        FillAt = Text.size();
        FillChar = item.Text.front();
    } else if (item.Entity != TMaskEntity::Comma) {
        Text += item.Text;
    }
}

TExcelMask::TExcelMask(QStringView mask, const TXLSLocale& locale, bool date1904)
    : FLocale(&locale), FDate1904(date1904) {
    if (mask.size() > MaxLength)
        throw EFormatError("Format string more than 255 characthers");
    if (!mask.isEmpty())
        FSections = ParseMaskSections(mask, locale);
    if (FSections.size() > TextSectionIndex || (!FSections.empty() && FSections.back().Has(TMaskEntity::Text))) {
        FTextSection = std::move(FSections.back());
        FSections.pop_back();
    }
    if (FSections.empty())
        FSections.emplace_back();
    // A lone section of only a colour or a condition shows the number too.
    if (FSections.size() == 1 && FSections.front().Items.empty())
        FSections.front().Items.push_back({TMaskEntity::General});
    // A number that fails the only condition is shown as General.
    if (FSections.size() == 1 && FSections.front().Condition)
        FSections.emplace_back().Items.push_back({TMaskEntity::General});
}

bool TExcelMask::IsGeneral() const {
    return FSections.front().Has(TMaskEntity::General);
}

TMaskedText TExcelMask::FormatNumber(double value, int width) const {
    if (!std::isfinite(value))
        return {CellErrorToText(errNum)};
    bool showsSign = value < 0;
    const TMaskSection* section = SectionFor(value, showsSign);
    if (!section)
        return Unshowable();
    TMaskedText out{.Color = section->Color};
    if (section->IsDateTime) {
        // Only the 1904 system has negative times.
        if ((showsSign && !FDate1904) || !WriteMaskedDate(*section, std::abs(value), FDate1904, *FLocale, out))
            return Unshowable();
    } else if (section->Has(TMaskEntity::General) || section->Has(TMaskEntity::Text)) {
        out = Surround(*section, FormatGeneral(std::abs(value), width, FLocale->DecimalSeparator));
    } else {
        showsSign &= WriteMaskedNumber(*section, std::abs(value), *FLocale, out) && !section->Items.empty();
    }
    if (showsSign) {
        out.Text.prepend(u'-');
        out.FillAt += out.FillAt >= 0;
    }
    return out;
}

TMaskedText TExcelMask::FormatText(const QString& text) const {
    return FTextSection ? Surround(*FTextSection, text) : TMaskedText{text};
}

TXc12Color TExcelMask::ValueColor(double value) const {
    bool showsSign = false;
    const TMaskSection* section = SectionFor(value, showsSign);
    return section ? section->Color : TXc12Color();
}

const TMaskSection* TExcelMask::SectionFor(double value, bool& showsSign) const {
    const size_t count = FSections.size();
    const TMaskCondition first = FSections[0].Condition.value_or(count > 2 ? Positive : NotNegative);
    if (count == 1)
        return &FSections[0];
    if (first.Holds(value)) {
        showsSign &= !first.OnlyNegative();
        return &FSections[0];
    }
    if (count == 2 && !FSections[1].Condition) {
        showsSign &= !first.Greater || first.Limit > 0;
        return &FSections[1];
    }
    if (const TMaskCondition second = FSections[1].Condition.value_or(Negative); second.Holds(value)) {
        showsSign &= !second.OnlyNegative();
        return &FSections[1];
    }
    return count > 2 ? &FSections[2] : nullptr;
}
