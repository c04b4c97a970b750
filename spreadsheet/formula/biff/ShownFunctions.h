#pragma once

#include <string_view>

/// A function of [MS-XLS] 2.5.198.17 that we show but do not calculate. Most belong to macro sheets.
struct TShownFunction {
    int Id = 0;
    std::string_view Name;

    /// -1 when the token holds it.
    int Count = -1;
};

/// Null for any other number or name.
const TShownFunction* FindShownFunction(int id);
const TShownFunction* FindShownFunction(std::string_view name);
