#include "base/XmlTokenizer.h"

#include "base/Errors.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

/// The tokens as one line, with the document handed over in pieces of the given size.
std::string Trace(std::string_view document, size_t pieceSize) {
    TXmlTokenizer xml([&](std::span<uint8_t> out) {
        const size_t count = std::min({out.size(), document.size(), pieceSize});
        std::copy_n(document.data(), count, out.data());
        document.remove_prefix(count);
        return count;
    });
    std::string trace;
    for (TXmlToken token = xml.Next(); token != TXmlToken::Finished; token = xml.Next()) {
        if (token == TXmlToken::Text) {
            trace += xml.Text();
        } else if (token == TXmlToken::End) {
            trace += ')';
        } else {
            trace.append(xml.Namespace()).append(xml.LocalName());
            for (const TXmlAttribute& attribute : xml.Attributes())
                trace.append(" ")
                    .append(attribute.Namespace)
                    .append(attribute.LocalName)
                    .append("=")
                    .append(attribute.Value);
            trace += '(';
        }
    }
    return trace;
}

} // namespace

TEST(XmlTokenizer, FollowsXmlWhereverTheInputIsCut) {
    const std::string longText(200'000, 'x');
    const std::pair<std::string, std::string> cases[] = {
        {"\xEF\xBB\xBF<?xml version='1.0'?>\n<a b = \"1\" c='\">'/>   \n\n", "a b=1 c=\">()"},
        {"<a>&lt;&#65;&#x20AC;&amp;amp; & &other;</a>", "a(<A€&amp; & &other;)"},
        {"<a b='x&#10;y\nz'>1\r\n2</a >", "a b=x\ny z(1\n2)"},
        {"<!DOCTYPE a [<!ENTITY e '>'>]><a><![CDATA[<b>&amp;]]><!-- <c/> -->t<d/></a>", "a(<b>&amp;td())"},
        {"<p:a xmlns:p='1:' xmlns='2:'><b p:c='' d=''><e xmlns=''/><f/></b></p:a>", "1:a(2:b 1:c= d=(e()2:f()))"},
        {"<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9</a>", "a(é)"},
        {"\xFF\xFE<\0a\0>\0\xE9\0<\0/\0a\0>\0"s, "a(é)"},
    };
    for (const auto& [document, trace] : cases)
        for (const size_t pieceSize : {1, 2, 3, 7, 1000})
            EXPECT_EQ(Trace(document, pieceSize), trace) << pieceSize;
    EXPECT_EQ(Trace("<a b='" + longText + "'>" + longText + "</a>", 50'000), "a b=" + longText + "(" + longText + ")");
}

TEST(XmlTokenizer, RefusesWhatIsMalformedOrUnclosed) {
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep = "<a>" + deep + "</a>";
    for (const std::string& document : {""s, "text"s, "<a>"s, "<a><b></a></b>"s, "<a></ab>"s, "<ab></a>"s, "<a b></a>"s,
                                        "<a b=1/>"s, "<a b='1></a>"s, "</a>"s, "<a><!-- </a>"s, "<a\0/>"s, deep})
        EXPECT_THROW(Trace(document, 5), EFormatError) << document.substr(0, 20);
}
