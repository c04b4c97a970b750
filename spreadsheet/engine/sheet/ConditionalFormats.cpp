#include "spreadsheet/engine/sheet/ConditionalFormats.h"

#include "spreadsheet/engine/Workbook.h"

namespace {

constexpr uint32_t UsualBarColor = 0x638EC6;

/// As formulas compare: numbers before texts before Booleans. An empty cell is the other side's zero.
std::partial_ordering Compare(const TXLSCellValue& a, const TXLSCellValue& b) {
    const auto holdsError = [](const TXLSCellValue& value) { return std::holds_alternative<TXc12CellError>(value); };
    const auto rank = [](const TXLSCellValue& value) {
        return std::holds_alternative<double>(value) ? 0 : std::holds_alternative<QString>(value) ? 1 : 2;
    };
    if (holdsError(a) || holdsError(b))
        return std::partial_ordering::unordered;
    if (std::holds_alternative<std::monostate>(a))
        return Compare(std::holds_alternative<QString>(b) ? TXLSCellValue(QString()) : TXLSCellValue(0.0), b);
    if (std::holds_alternative<std::monostate>(b))
        return 0 <=> Compare(b, a);
    if (a.index() != b.index())
        return rank(a) <=> rank(b);
    if (const auto* text = std::get_if<QString>(&a))
        return text->compare(std::get<QString>(b), Qt::CaseInsensitive) <=> 0;
    return rank(a) == 0 ? std::get<double>(a) <=> std::get<double>(b) : std::get<bool>(a) <=> std::get<bool>(b);
}

bool ExecuteTop10(const TXc12CfRule& rule, const std::vector<double>& values, double value) {
    if (rule.Rank <= 0 || values.empty())
        return false;
    const size_t count =
        std::clamp<size_t>(rule.Percent ? values.size() * rule.Rank / 100 : rule.Rank, 1, values.size());
    return rule.Bottom ? value <= values[count - 1] : value >= values[values.size() - count];
}

bool ExecuteAboveAverage(const TXc12CfRule& rule, TXLSRuleStatistics& statistics, double value) {
    const double distance = (value - statistics.Average()) * (rule.AboveAverage ? 1 : -1);
    const double needed = rule.StdDev > 0 ? rule.StdDev * statistics.StandardDeviation() : 0;
    return distance > needed || (rule.EqualAverage && distance == needed);
}

/// Where a value lies between two thresholds, from 0 to 1.
double Share(double value, double low, double high) {
    return value >= high ? 1 : value > low ? (value - low) / (high - low) : 0;
}

std::optional<uint32_t> ExecuteColorScale(const TXc12ColorScale& scale, const std::vector<double>& thresholds,
                                          double value, const TXc12Palette& palette) {
    const size_t count = std::min(scale.Colors.size(), thresholds.size());
    if (count < 2)
        return {};
    size_t high = 1;
    while (high + 1 < count && value > thresholds[high])
        ++high;
    return BlendColor(palette.Xc12ColorToRRGGBB(scale.Colors[high - 1]), palette.Xc12ColorToRRGGBB(scale.Colors[high]),
                      Share(value, thresholds[high - 1], thresholds[high]));
}

int ExecuteIconSet(const TXc12IconSet& set, const std::vector<double>& thresholds, double value) {
    int step = int(thresholds.size()) - 1;
    while (step > 0 && (value < thresholds[step] || (value == thresholds[step] && !set.Cfvos[step].Gte)))
        --step;
    return set.Reverse ? step : int(thresholds.size()) - 1 - step;
}

/// The rules that draw a number instead of testing it. The strongest of each kind counts.
void AddGraphic(const TXc12CfRule& rule, const std::vector<double>& thresholds, double value,
                const TXc12Palette& palette, TXLSCondFmtResult& result) {
    if (rule.Type_ == x12ctColorScale && !result.Color) {
        result.Color = ExecuteColorScale(rule.ColorScale, thresholds, value, palette);
    } else if (rule.Type_ == x12ctDataBar && !result.DataBar) {
        // Bars of positive values start from zero, so that their lengths compare.
        const double low = rule.DataBar.Cfvo1.Type_ == x12ctMin ? std::min(thresholds[0], 0.0) : thresholds[0];
        result.DataBar = {Share(value, low, thresholds[1]),
                          palette.Xc12ColorToRRGGBB(rule.DataBar.Color, UsualBarColor)};
        result.ShowValue &= rule.DataBar.ShowValue;
    } else if (rule.Type_ == x12ctIconSet && !result.Icon && thresholds.size() >= 3 && thresholds.size() <= 5) {
        result.Icon = {rule.IconSet.IconSet, ExecuteIconSet(rule.IconSet, thresholds, value)};
        result.ShowValue &= rule.IconSet.ShowValue;
    }
}

void ApplyFont(const TXc12DXF& dxf, TXc12Font& font) {
    font.Style = TXc12FontStyles::FromBits(font.Style.Bits() & ~dxf.FontStylesOff.Bits());
    if (!dxf.Font)
        return;
    font.Style = TXc12FontStyles::FromBits(font.Style.Bits() | dxf.Font->Style.Bits());
    if (!dxf.Font->Color.IsAutomatic())
        font.Color = dxf.Font->Color;
    if (dxf.Font->Underline != xulNone)
        font.Underline = dxf.Font->Underline;
}

void ApplyFill(const TXc12Fill& given, TXc12Fill& fill) {
    if (given.GradientFill || given.PatternType > efpSolid)
        fill = given;
    else if (!given.BgColor.IsAutomatic())
        fill = {efpSolid, given.BgColor};
    else if (given.PatternType == efpSolid && !given.FgColor.IsAutomatic())
        fill = {efpSolid, given.FgColor};
}

void ApplyBorder(const TXc12Border& given, TXc12Border& border) {
    for (auto side : {&TXc12Border::Left, &TXc12Border::Top, &TXc12Border::Right, &TXc12Border::Bottom})
        if ((given.*side).Style != cbsNone)
            border.*side = given.*side;
}

} // namespace

void TXLSCondFmtResult::ApplyTo(TXc12CellFormat& format, const TXc12DataStyleSheet& styles) const {
    for (auto index = DXFs.rbegin(); index != DXFs.rend(); ++index) {
        const TXc12DXF& dxf = styles.DXFs[*index];
        ApplyFont(dxf, format.Font);
        if (dxf.Fill)
            ApplyFill(*dxf.Fill, format.Fill);
        if (dxf.Border)
            ApplyBorder(*dxf.Border, format.Border);
        if (dxf.NumFmt)
            format.NumberFormat = *dxf.NumFmt;
    }
    if (Color)
        format.Fill = {efpSolid, MakeXc12RGBColor(*Color)};
}

void TXLSConditionalFormats::BeginExecute(const TXLSCellArea& window) {
    FActive.clear();
    TXc12ConditionalFormattings& formats = FSheet.Xc12Sheet().ConditionalFormatting;
    for (size_t index = 0; index < formats.size(); ++index) {
        const TCellAreas& areas = formats[index].SQRef;
        if (!areas.AreaInAreas(window))
            continue;
        TCellAreas visible = areas;
        visible.Include(window);
        if (const auto known = FStatistics.find(index);
            known != FStatistics.end() && !known->second.IsCurrentFor(areas))
            FStatistics.erase(known);
        TXLSRuleStatistics& statistics = FStatistics.try_emplace(index, FSheet.MMUCells(), areas).first->second;
        const TXLSCellArea extent = areas.TotExtent();
        for (TXc12CfRule& rule : formats[index].CfRules)
            Prepare(FActive.emplace_back(TActiveRule{&rule, visible, {extent.Col1, extent.Row1}, &statistics}));
    }
    std::ranges::stable_sort(FActive, {}, [](const TActiveRule& active) { return active.Rule->Priority; });
}

TXLSCondFmtResult TXLSConditionalFormats::Execute(int col, int row) {
    TXLSCondFmtResult result;
    const TXc12DataStyleSheet& styles = FSheet.Styles();
    const auto cell = FActive.empty() ? std::nullopt : FSheet.MMUCells().FindCell(col, row);
    for (const TActiveRule& active : FActive) {
        const TXc12CfRule& rule = *active.Rule;
        if (!rule.Type_ || active.Areas.CellInAreas(col, row) < 0)
            continue;
        if (!active.Thresholds.empty()) {
            if (cell && cell->IsNumber())
                AddGraphic(rule, active.Thresholds, cell->Float(), styles.Palette, result);
        } else if (Holds(active, {col, row}, cell ? &*cell : nullptr)) {
            if (styles.FindDXF(rule.DXF))
                result.DXFs.push_back(rule.DXF);
            if (rule.StopIfTrue)
                break;
        }
    }
    return result;
}

void TXLSConditionalFormats::Prepare(TActiveRule& active) const {
    TXc12CfRule& rule = *active.Rule;
    FSheet.Workbook().CompileRule(rule, FSheet.Index());
    for (const TXc12Cfvo* cfvo : rule.Thresholds())
        active.Thresholds.push_back(ThresholdValue(*cfvo, active));
}

double TXLSConditionalFormats::ThresholdValue(const TXc12Cfvo& cfvo, const TActiveRule& active) const {
    TXLSRuleStatistics& statistics = *active.Statistics;
    if (cfvo.Type_ == x12ctMin || cfvo.Type_ == x12ctMax)
        return cfvo.Type_ == x12ctMin ? statistics.Min() : statistics.Max();
    const TXLSCellValue result = Evaluate(cfvo.Ptgs, active.Origin, active);
    const double value = std::holds_alternative<double>(result) ? std::get<double>(result) : 0;
    if (cfvo.Type_ == x12ctPercent)
        return std::lerp(statistics.Min(), statistics.Max(), value / 100);
    return cfvo.Type_ == x12ctPercentile ? statistics.Percentile(value / 100) : value;
}

TXLSCellValue TXLSConditionalFormats::Evaluate(const QByteArray& ptgs, TXLSCellRef cell,
                                               const TActiveRule& active) const {
    if (ptgs.isEmpty())
        return errValue;
    return FSheet.Workbook().Formulas().EvaluateFormula(AsBytes(ptgs), FSheet.Index(), cell, active.Origin);
}

bool TXLSConditionalFormats::Holds(const TActiveRule& active, TXLSCellRef position, const TXLSCellItem* cell) const {
    const TXc12CfRule& rule = *active.Rule;
    const bool isNumber = cell && cell->IsNumber();
    switch (*rule.Type_) {
    case x12ctCellIs:
        return ExecuteCellIs(active, position);
    case x12ctTop10:
        return isNumber && ExecuteTop10(rule, active.Statistics->Values(), cell->Float());
    case x12ctAboveAverage:
        return isNumber && ExecuteAboveAverage(rule, *active.Statistics, cell->Float());
    case x12ctUniqueValues:
    case x12ctDuplicateValues:
        return cell && cell->CellType() != xctBlank &&
               active.Statistics->IsDuplicate(*cell) == (rule.Type_ == x12ctDuplicateValues);
    default:
        // The rules about texts, blanks, errors and dates come with a formula too.
        const TXLSCellValue value = Evaluate(rule.Ptgs[0], position, active);
        return value == TXLSCellValue(true) || (std::holds_alternative<double>(value) && std::get<double>(value) != 0);
    }
}

bool TXLSConditionalFormats::ExecuteCellIs(const TActiveRule& active, TXLSCellRef position) const {
    const TXc12CfRule& rule = *active.Rule;
    const TXLSCellValue value = FSheet.GetAsVariant(position.Col, position.Row);
    const std::partial_ordering first = Compare(value, Evaluate(rule.Ptgs[0], position, active));
    if (!rule.Operator_ || first == std::partial_ordering::unordered)
        return false;
    if (rule.Operator_ == x12cfoBetween || rule.Operator_ == x12cfoNotBetween) {
        const std::partial_ordering second = Compare(value, Evaluate(rule.Ptgs[1], position, active));
        const bool outside = first != 0 && first == second;
        return second != std::partial_ordering::unordered && outside == (rule.Operator_ == x12cfoNotBetween);
    }
    // In the order of the operators.
    const bool outcomes[] = {std::is_lt(first),  std::is_lteq(first), std::is_eq(first),
                             std::is_neq(first), std::is_gteq(first), std::is_gt(first)};
    return size_t(*rule.Operator_) < std::size(outcomes) && outcomes[size_t(*rule.Operator_)];
}
