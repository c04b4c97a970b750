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
