#pragma once

#include "base/Bytes.h"
#include "base/Errors.h"

#include <vector>

/// One parser under test. It may refuse its input with EError; any other exception is a finding.
struct TFuzzTarget {
    std::string_view Name;
    void (*Run)(TBytes input);
};

/// Each fuzzing program defines this, and is told which target to run by `--target=NAME`.
std::vector<TFuzzTarget> FuzzTargets();

/// Runs a step whose refusal is not to keep the input from the steps after it.
template <class TStep> void Attempt(const TStep& step) {
    try {
        step();
    } catch (const EError&) {
    }
}
