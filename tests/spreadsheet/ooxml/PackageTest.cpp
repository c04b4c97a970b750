#include "spreadsheet/ooxml/package/OPC_XLSX.h"

#include "base/Errors.h"
#include "tests/spreadsheet/ooxml/support/PackageBuilder.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

TEST(Package, ResolvesTargetsAgainstTheirOwner) {
    const std::pair<QString, QString> cases[] = {
        {"sheets/a b.xml", "xl/sheets/a b.xml"},
        {"./sheets/../sheets/A%20B.xml", "xl/sheets/a b.xml"},
        {"sheets\\a b.xml", "xl/sheets/a b.xml"},
        {"/top.xml", "top.xml"},
        {"../top.xml", "top.xml"},
        {"top.xml", ""},
        {"file:///top.xml", ""},
    };
    for (const auto& [target, part] : cases) {
        const QByteArray archive = TPackageBuilder()
                                       .Part("xl/book.xml", "")
                                       .Part("xl/sheets/a b.xml", "")
                                       .Part("top.xml", "")
                                       .Link("", "rId1", "officeDocument", "./xl/book.xml")
                                       .Link("xl/book.xml", "rId1", "worksheet", target)
                                       .Finish();
        TOPC_XLSX package(AsBytes(archive));
        const TOPCItem* item = package.FindPart(package.Workbook(), "RID1", u"worksheet");
        EXPECT_EQ(item ? item->Entry->Name : "", part) << target;
        EXPECT_EQ(package.FindTarget(package.Workbook(), "rId1"), target);
    }
}

TEST(Package, NeedsExactlyOneWorkbook) {
    TPackageBuilder builder;
    builder.Part("book.xml", "");
    EXPECT_THROW(TOPC_XLSX(AsBytes(builder.Finish())), EFormatError);
    builder.Link("", "a", "officeDocument", "book.xml").Link("", "b", "officeDocument", "book.xml");
    EXPECT_THROW(TOPC_XLSX(AsBytes(builder.Finish())), EFormatError);
}

TEST(Package, VisitsEachUnreadPartOnceDespiteCycles) {
    const QByteArray archive =
        TPackageBuilder()
            .Part("[Content_Types].xml", "<Types><Default Extension='bin' ContentType='by/extension'/>"
                                         "<Override PartName='/b.bin' ContentType='by/name'/></Types>")
            .Part("book.xml", "")
            .Part("a.bin", "A")
            .Part("b.bin", "B")
            .Part("chain.xml", "")
            .Link("", "1", "officeDocument", "book.xml")
            .Link("book.xml", "1", "other", "a.bin")
            .Link("book.xml", "2", "calcChain", "chain.xml")
            .Link("a.bin", "1", "other", "b.bin")
            .Link("b.bin", "1", "other", "a.bin")
            .Link("b.bin", "2", "other", "book.xml")
            .Finish();
    TOPC_XLSX package(AsBytes(archive));
    EXPECT_TRUE(package.Checkout(&package.Workbook()));
    EXPECT_FALSE(package.Checkout(&package.Workbook()));
    QStringList kept;
    package.CollectUnchecked([&](const TOPCItem&, const TOPCItem& item) {
        kept << package.SaveItemData(item).Read() << package.ContentType(item);
    });
    EXPECT_EQ(kept.join(' '), "A by/extension B by/name");
}
