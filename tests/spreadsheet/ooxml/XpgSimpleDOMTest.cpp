#include "spreadsheet/ooxml/XpgSimpleDOM.h"

#include "base/Errors.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

TEST(XpgSimpleDOM, FindsNodesByPathWhateverTheirPrefixes) {
    TXpgSimpleDOM dom;
    dom.LoadFromString("<doc><n:a on='TRUE' size='x'/><a id='2'><b> 1.5 </b><b>2009-03-02T06:00:00Z</b></a></doc>");
    const TXpgDOMNode& doc = *dom.Root.Find(u"doc");
    EXPECT_EQ(doc.Find(u"v:a/b"), nullptr) << "only the first branch is followed";
    EXPECT_THROW(doc.Find(u"a/b", true), EFormatError);
    const std::vector<TXpgDOMNode*> all = doc.FindAll(u"v:a/b");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(std::tuple(all[0]->AsFloat(), all[0]->AsInteger(), all[1]->AsDateTime()), std::tuple(1.5, 0, 39874.25));
    EXPECT_EQ(doc.FindChildWithAttrValue(u"id", u"2"), all[0]->Parent());
    const TXpgDOMAttributes& attributes = doc.Find(QStringList{"none", "a"})->Attributes;
    EXPECT_TRUE(attributes.FindValueBool(u"on"));
    EXPECT_EQ(std::tuple(attributes.FindValueIntDef(u"size", 7), attributes.FindValueIntDef(u"id", 7)),
              std::tuple(0, 7));
}

TEST(XpgSimpleDOM, MovesAndChangesNodes) {
    TXpgSimpleDOM dom;
    dom.PreserveSpaces = true;
    dom.LoadFromString("<doc><a k='old'> kept </a><b/><b/><b/></doc>");
    TXpgDOMNode& doc = *dom.Root.Find(u"doc");
    TXpgDOMNode& moved = doc.AddChild("box").Insert(doc.Detach(0));
    EXPECT_EQ(doc.GetContent(u"box/a"), " kept ");
    moved.Attributes.Update("k", "new");
    moved.SetAsDateTime(39874.25);
    EXPECT_EQ(std::tuple(moved.Attributes.at(0).Value, moved.Content), std::tuple("new", "2009-03-02T06:00:00Z"));
    EXPECT_TRUE(doc.DeleteChildFirst(u"b"));
    EXPECT_EQ(doc.DeleteChildAll(u"b"), 2);
}

TEST(XpgSimpleDOM, WritesWhatItRead) {
    const QByteArray xml =
        "<xml xmlns:v='urn:schemas-microsoft-com:vml' xmlns:x='urn:schemas-microsoft-com:office:excel'>"
        "<v:shape id='_x0000_s1025' style='a&amp;b'><x:ClientData ObjectType='Note'>"
        "<x:Anchor>1, 15, 0, 2</x:Anchor><x:Row>3</x:Row></x:ClientData></v:shape>"
        "<note>&lt;&quot;é&quot;&gt;</note></xml>";
    TXpgSimpleDOM dom;
    dom.LoadFromString(xml);
    const QByteArray written = dom.SaveToString();
    EXPECT_TRUE(written.startsWith("<?xml version=\"1.0\""));
    TXpgSimpleDOM again;
    again.LoadFromString(written);
    EXPECT_EQ(again.SaveToString(), written);
    const TXpgDOMNode& root = *again.Root.Find(u"xml");
    EXPECT_EQ(again.Namespaces, dom.Namespaces);
    EXPECT_EQ(again.Namespaces.at("x"), "urn:schemas-microsoft-com:office:excel");
    EXPECT_EQ(root.Find(u"shape")->Attributes.FindValue(u"style"), "a&b");
    EXPECT_EQ(root.GetContent(u"shape/ClientData/Anchor"), "1, 15, 0, 2");
    EXPECT_EQ(root.Find(u"shape/ClientData")->QName, "x:ClientData");
    EXPECT_EQ(root.GetContent(u"note"), "<\"é\">");
}
