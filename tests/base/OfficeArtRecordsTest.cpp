#include "base/OfficeArtRecords.h"
#include "base/ByteWriter.h"

#include <gtest/gtest.h>

namespace {

QByteArray Art(uint16_t type, const QByteArray& body, int instance = 0, uint32_t length = UINT32_MAX) {
    return TByteWriter()
        .U16(uint16_t(instance << 4))
        .U16(type)
        .U32(length == UINT32_MAX ? uint32_t(body.size()) : length)
        .Bytes(body)
        .Take();
}

} // namespace

TEST(OfficeArtRecords, WalksOnlyWhatTheDataHolds) {
    const QByteArray shape = Art(0xF00A, "abcd", 75);
    const struct {
        const char* what;
        QByteArray data;
        std::vector<std::pair<uint16_t, QByteArray>> records; ///< Kinds and bodies.
    } cases[] = {
        {"two records", shape + Art(0xF00B, "ef"), {{0xF00A, "abcd"}, {0xF00B, "ef"}}},
        {"a length past the end gets the rest", Art(0xF004, "xyz", 0, 1000), {{0xF004, "xyz"}}},
        {"a kind of no record ends the walk", shape + Art(0x0010, "gh") + Art(0xF00B, "ef"), {{0xF00A, "abcd"}}},
        {"a rest shorter than a header is no record", shape + "1234567", {{0xF00A, "abcd"}}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<uint16_t, QByteArray>> records;
        for (const TMSORecordView& record : ReadMSORecords(TByteReader(AsBytes(c.data))))
            records.emplace_back(uint16_t(record.FBT), ToByteArray(record.Body.Data()));
        EXPECT_EQ(records, c.records) << c.what;
    }
}

TEST(OfficeArtRecords, FindsTheFirstOfAKindInsideAContainer) {
    const QByteArray container = Art(0xF004, Art(0xF00A, "one", 75) + Art(0xF00A, "two", 20));
    const QByteArray data = container + "\x01\x02";
    TByteReader in(AsBytes(data));
    const TMSORecordView outer = ReadMSORecord(in);
    EXPECT_EQ(outer.FBT, TFbt::SpContainer);
    const TMSORecordView shape = FindMSORecord(outer.Body, TFbt::Sp);
    EXPECT_EQ(shape.Instance(), 75);
    EXPECT_EQ(ToByteArray(shape.Body.Data()), "one");
    const TMSORecordView none = FindMSORecord(outer.Body, TFbt::Opt);
    EXPECT_EQ(none.FBT, TFbt{});
    EXPECT_TRUE(none.Body.AtEnd());
    EXPECT_THROW(ReadMSORecord(in), EFormatError);
}
