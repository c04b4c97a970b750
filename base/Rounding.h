#pragma once

#include <algorithm>
#include <climits>
#include <cmath>

/// Rounds half to even. Values beyond the range of int saturate, and NaN gives 0.
inline int Round(double value) {
    if (std::isnan(value))
        return 0;
    return int(std::lrint(std::clamp(value, double(INT_MIN), double(INT_MAX))));
}
