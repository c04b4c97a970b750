#pragma once

#include <functional>

/// Runs `read`, whose damage must cost only what it reads: a picture, a header, some formatting.
void ReadOptionalPart(const std::function<void()>& read);
