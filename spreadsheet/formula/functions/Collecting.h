#pragma once

#include "spreadsheet/formula/functions/Call.h"
#include "spreadsheet/formula/maths/Samples.h"

/// What becomes of the texts and Booleans in a range. The functions that end in A count them: TRUE as 1, all else as 0.
enum class TOtherValues { Skip, Count };

/// Walks the values of a reference or an array that are not empty.
void VisitValues(const TValue& range, TCellReader& reader, const std::function<void(const TValue&)>& visitor);

/// The numbers of some arguments. One that is written out, rather than read from a range, is converted to a number.
/// The first error ends the call.
TNumbers DoCollectValues(const TCall& call, std::span<const TValue> arguments,
                         TOtherValues others = TOtherValues::Skip);

/// The numbers of one argument, or of all.
TNumbers DoCollectValues(const TCall& call, int argument);
TNumbers DoCollectAllValues(const TCall& call, TOtherValues others = TOtherValues::Skip);

struct TNumberPairs {
    TNumbers First;
    TNumbers Second;
};

/// The positions at which two ranges of equal size both hold numbers. Other sizes end the call with #N/A.
TNumberPairs CollectPairs(const TXLSCellsSource& first, const TXLSCellsSource& second);

/// Every value of a rectangle, row by row. One that is no number ends the call with #VALUE!, or its own error.
TNumbers CollectMatrix(const TXLSCellsSource& source);

/// A text that AND, OR and XOR are given directly counts as the logical value that it spells; an empty one and one
/// that spells a number count as nothing, and any other gives #VALUE!.
TValue LogicalArgument(const TValue& argument, const TCall& call);
