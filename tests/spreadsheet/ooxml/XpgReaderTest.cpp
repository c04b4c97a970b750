#include "spreadsheet/ooxml/binding/XpgReader.h"

#include "base/Errors.h"
#include "tests/spreadsheet/ooxml/support/PackageBuilder.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

XPG_ENUM(TST_Kind, stkPlain, stk3dFancy, stkOther)

struct TItem {
    int Count = 7;
    bool Shown = true;
    TST_Kind Kind = TST_Kind::stkOther;
    std::optional<double> Width;
    QString Id;
    QString Text;

    static constexpr TXpgField Fields[] = {
        Attr<&TItem::Count>("count"), Attr<&TItem::Shown>("shown"), Attr<&TItem::Kind>("kind"),
        Attr<&TItem::Width>("width"), Attr<&TItem::Id>("r:id"),     OwnText<&TItem::Text>(),
    };
};

struct TRoot {
    TXpgList<TItem> Items;
    TXpgChild<TRoot> Inner;

    static constexpr TXpgField Fields[] = {Child<&TRoot::Items>("item"), Child<&TRoot::Inner>("root"),
                                           Streamed<TItem>("row")};
};

TRoot Read(const QByteArray& xml, TXpgContext context = {}, TXpgNamespace schema = TXpgNamespace::Spreadsheet) {
    TRoot root;
    const QByteArray document = WithNamespaces(xml);
    TXPGReader reader(AsBytes(document), context);
    reader.ReportsUnknownNames = true;
    reader.Read(root, schema, "root");
    return root;
}

} // namespace

TEST(XpgReader, ConvertsByMemberTypeAndKeepsDefaults) {
    const TRoot root = Read("<root XMLNS><item/><item count=' +12 ' shown='FALSE' kind='3DFancy' width='1e-2'/>"
                            "<item count='x' shown='perhaps' kind='unlisted' width='1,5'/></root>");
    const auto values = [&](int i) {
        return std::tuple(root.Items[i].Count, root.Items[i].Shown, root.Items[i].Kind, root.Items[i].Width);
    };
    EXPECT_EQ(values(0), std::tuple(7, true, TST_Kind::stkOther, std::nullopt));
    EXPECT_EQ(values(1), std::tuple(12, false, TST_Kind::stk3dFancy, 0.01));
    EXPECT_EQ(values(2), std::tuple(0, false, TST_Kind::stkPlain, 0.0));
    EXPECT_TRUE(root.Inner->Inner->Items.IsEmpty());

    const TRoot drawing = Read("<root><item shown='perhaps' kind='unlisted'/></root>", {}, TXpgNamespace::Drawing);
    EXPECT_EQ(std::tuple(drawing.Items[0].Shown, drawing.Items[0].Kind), std::tuple(true, TST_Kind::stkOther));
}

TEST(XpgReader, GoesByNamespaceNotByPrefix) {
    const TRoot root = Read("<x:root xmlns:x='http://purl.oclc.org/ooxml/spreadsheetml/main' xmlns='urn:other' "
                            "xmlns:l='http://purl.oclc.org/ooxml/officeDocument/relationships'>"
                            "<item/><x:item l:id='mine' id='not mine'/></x:root>");
    ASSERT_EQ(root.Items.Count(), 1);
    EXPECT_EQ(root.Items[0].Id, "mine");
    EXPECT_THROW(Read("<root xmlns='urn:other'><item/></root>"), EFormatError);
    EXPECT_THROW(Read("<other XMLNS/>"), EFormatError);
}

TEST(XpgReader, ReadsTheFallbackAndReportsUnknownNamesOnce) {
    QStringList reports;
    const TRoot root =
        Read("<root XMLNS><mc:AlternateContent><mc:Choice><item count='1'/></mc:Choice><mc:Fallback>"
             "<item count='2' tnuoc='3'/></mc:Fallback></mc:AlternateContent><meti><item/></meti><meti/></root>",
             {.OnError = [&](const QString& text) { reports << text; }});
    ASSERT_EQ(root.Items.Count(), 2);
    EXPECT_EQ(root.Items[0].Count, 2);
    EXPECT_EQ(reports.join('|'), "Row 0: Unknown Attribute \"tnuoc\"|Row 0: Unknown Element \"meti\"");
}

TEST(XpgReader, StreamsThroughOneClearedItemWithoutUsingUpRoom) {
    const QByteArray xml = "<root>" + QByteArray("<row count='1'>a</row><row/>").repeated(500) + "</root>";
    TXpgContext context = {.Room = 1000};
    TXPGReader reader(AsBytes(xml), context);
    TItem row;
    QString seen;
    reader.Stream(row, [&] { seen += QString::number(row.Count) + row.Text; });
    TRoot root;
    reader.Read(root, TXpgNamespace::Spreadsheet, "root");
    EXPECT_EQ(seen, QString("1a7").repeated(500));
    EXPECT_THROW(Read(QByteArray(xml).replace("row", "item"), {.Room = 1000}), EFormatError);
}

TEST(XpgValues, DecodesEscapesAndDates) {
    EXPECT_EQ(XpgDecodeString("a_x000D__x005F_x000D_ _x12_ _xD83D__xDE00__x"), "a\r_x000D_ _x12_ 😀_x");
    const std::pair<const char*, std::optional<double>> dates[] = {
        {"2024-03-15", 45366}, {"2024-03-15T18:00:00.000Z", 45366.75}, {"2024-03-15T06:00:00-05:00", 45366.25},
        {"12:00:00", 0.5},     {"2024-13-01", std::nullopt},           {"", std::nullopt},
    };
    for (const auto& [text, serial] : dates)
        EXPECT_EQ(TryXmlStrToDateTime(text), serial) << text;
}

TEST(XpgReader, ReportsWhatStraysIntoTheExtensionsOfAClassThatKeepsNone) {
    QStringList reports;
    const TRoot root = Read("<root XMLNS><root><extLst><ext uri='{A}'><deep/></ext><stray/></extLst></root>"
                            "<extLst><ext uri='{B}'/></extLst><item count='3'/></root>",
                            {.OnError = [&](const QString& text) { reports << text; }});
    ASSERT_EQ(root.Items.Count(), 1);
    EXPECT_EQ(root.Items[0].Count, 3);
    EXPECT_EQ(reports.join('|'), "Row 0: Unknown Element \"stray\"");
}
