#include "image/io/ResourceExtractor.h"
#include "tests/image/core/Bitmaps.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t Subdirectory = 0x80000000;
constexpr uint32_t SectionAddress = 0x1000;
constexpr uint32_t SectionOffset = 512;

struct TResource {
    uint32_t Type;
    uint32_t Id;
    QByteArray Data;
};

/// A tree in which each type has one resource.
QByteArray ResourceSection(const std::vector<TResource>& resources) {
    TByteWriter out;
    const auto directory = [&](size_t count) -> TByteWriter& { return out.Fill(14).U16(uint16_t(count)); };
    const auto after = [&](uint32_t bytes) { return uint32_t(out.Size()) + bytes; };
    directory(resources.size()).Fill(8 * resources.size());
    for (size_t i = 0; i < resources.size(); ++i) {
        out.PatchU32(16 + 8 * i, resources[i].Type);
        out.PatchU32(20 + 8 * i, Subdirectory | after(0));
        directory(1).U32(resources[i].Id).U32(Subdirectory | after(4));
        directory(1).U32(0x409).U32(after(4));
        out.U32(SectionAddress + after(16))
            .U32(uint32_t(resources[i].Data.size()))
            .Fill(8)
            .Bytes(resources[i].Data)
            .Align(4);
    }
    return out.Take();
}

QByteArray Module(const QByteArray& section) {
    TByteWriter out;
    out.Text("MZ").Align(60).U32(64).Text("PE").U16(0).U16(0x14C).U16(1).Fill(12).U16(224).U16(0);
    out.U16(0x10B).Fill(110).U32(SectionAddress).Fill(108);
    out.Text(".rsrc").Fill(7).U32(SectionAddress).U32(uint32_t(section.size())).U32(SectionOffset);
    return out.Align(SectionOffset).Bytes(section).Take();
}

/// A packed bitmap with one row of one pixel; an icon's states twice the height, for its mask.
QByteArray Dib(int height, TRGB color) {
    TByteWriter out;
    out.U32(40).I32(1).I32(height).U16(1).U16(24).Fill(24).U8(color.b).U8(color.g).U8(color.r).Fill(5);
    return out.Take();
}

} // namespace

TEST(ResourceExtractor, FindsBitmapsAndTheFramesOfIconGroups) {
    const QByteArray icon = Dib(2, PackRGB(4, 5, 6));
    const QByteArray group =
        TByteWriter().U16(0).U16(1).U16(9).U8(0).U8(16).U16(0).U16(1).U16(24).U32(48).U16(7).Take();
    const TScratchFolder folder;
    const QString path = folder.Write(
        "a.dll", Module(ResourceSection({{2, 100, Dib(1, PackRGB(1, 2, 3))}, {3, 7, icon}, {14, 1, group}})));

    const TIEResourceExtractor module(path);
    EXPECT_EQ(module.IndexOfType("GroupIcon"), 2);
    EXPECT_EQ(module.IndexOfType("intresource:14"), 2);
    EXPECT_EQ(module.IndexOfType("groupicon"), -1);
    const std::vector<TResourceFrame> frames = module.GetGroupFrames(2, 0);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(std::tuple(frames[0].Width, frames[0].Height, frames[0].Depth), std::tuple(256, 16, 24));
    EXPECT_EQ(ToByteArray(module.GetBuffer(module.GetGroupAndFrame(1, 0))), icon);

    TDavadOvIO io;
    ASSERT_TRUE(LoadFromResource(io, path, "Bitmap", "INTRESOURCE:100", ioBMP)) << io.LastError();
    EXPECT_EQ(io.IEBitmap().GetPixels(0, 0), PackRGB(1, 2, 3));
    ASSERT_TRUE(LoadFromResource(io, path, "Icon", "INTRESOURCE:7", ioICO)) << io.LastError();
    EXPECT_EQ(io.IEBitmap().GetPixels(0, 0), PackRGB(4, 5, 6));
    EXPECT_FALSE(LoadFromResource(io, path, "Icon", "INTRESOURCE:8", ioICO));
}

TEST(ResourceExtractor, RefusesATreeThatRefersToItself) {
    TByteWriter section;
    section.Fill(14).U16(5000);
    for (int i = 0; i < 5000; ++i)
        section.U32(1).U32(Subdirectory);
    EXPECT_THROW(ReadModuleResources(AsBytes(Module(section.Take()))), EFormatError);
    EXPECT_FALSE(TIEResourceExtractor("/no/such.dll").IsValid());
}
