#include "spreadsheet/formula/functions/Routines.h"

#include "spreadsheet/formula/tokens/FunctionTable.h"

namespace {

std::vector<std::optional<TRoutine>> RoutinesById() {
    std::vector<std::optional<TRoutine>> table(FuncId::Count);
    for (const auto family :
         {AggregateRoutines,     ConditionalRoutines,    DatabaseRoutines,       DateRoutines,
          DepreciationRoutines,  DistributionRoutines,   FinancialRoutines,      InformationRoutines,
          InterestRoutines,      LookupRoutines,         MathRoutines,           ReferenceRoutines,
          RegressionRoutines,    SecurityRoutines,       StatisticsRoutines,     TextRoutines,
          ArithmeticRoutines,    ComplexRoutines,        DateSpanRoutines,       EngineeringRoutines,
          ProbabilityRoutines,   UnitRoutines,           DynamicArrayRoutines,   LaterInformationRoutines,
          LaterTextRoutines,     ArrayShapingRoutines,   LambdaRoutines,         TextCuttingRoutines,
          PatternRoutines,       CharacterWidthRoutines, GroupingRoutines,       ThaiTextRoutines,
          RangeTrimmingRoutines, EuroConversionRoutines, ThaiConventionRoutines, XmlFilterRoutines,
          ForecastingRoutines,   PivotDataRoutines}) {
        for (const TRoutine& routine : family()) {
            const QString names = QString::fromLatin1(routine.Names.data(), qsizetype(routine.Names.size()));
            for (const QString& name : names.split(u' '))
                table[TXLSExcelFuncNames::Find(name)->Id] = routine;
        }
    }
    return table;
}

} // namespace

const TRoutine* FindRoutine(int functionId) {
    static const std::vector<std::optional<TRoutine>> routines = RoutinesById();
    const std::optional<TRoutine>& routine = routines[functionId];
    return routine ? &*routine : nullptr;
}
