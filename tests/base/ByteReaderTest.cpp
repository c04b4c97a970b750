#include "base/ByteReader.h"

#include <gtest/gtest.h>

TEST(ByteReader, NeverPassesTheEnd) {
    TByteReader in(AsBytes("\x01\x02\x03\x04\x05"), TByteOrder::Big);
    EXPECT_EQ(in.U32(), 0x01020304u);
    EXPECT_THROW(in.U16(), EFormatError);
    EXPECT_THROW(in.Skip(UINT64_MAX), EFormatError);
    EXPECT_THROW(in.Slice(2, UINT64_MAX - 1), EFormatError);
    EXPECT_THROW(in.Require(uint64_t(1) << 61, 8), EFormatError);
    EXPECT_THROW(in.UntilNul(), EFormatError);
    EXPECT_EQ(in.U8(), 5);
}
