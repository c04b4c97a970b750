#pragma once

#include "base/Bytes.h"

// Fax coding. Rows are packed from the high bit down and padded to whole bytes; a set bit belongs to a black run.

enum class TCcittScheme {
    ModifiedHuffman, ///< T.4 runs without end-of-line codes, every row starting on a byte.
    Group3,          ///< T.4, one-dimensional.
    Group3TwoD,      ///< T.4, two-dimensional.
    Group4,          ///< T.6.
};

/// Fills `rows` and returns the number of rows that the data held. A damaged row is kept as far as it was read, as
/// a fax machine would print it; where the scheme cannot recover from damage, the data ends there. A page that
/// is properly ended holds all rows that are asked for: the rest is white.
int CCITTDecode(TBytes coded, TCcittScheme scheme, int width, std::span<uint8_t> rows);

QByteArray CCITTEncode(TBytes rows, TCcittScheme scheme, int width);
