#include "base/CompoundWriter.h"
#include "base/XmlTokenizer.h"
#include "base/ZipReader.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

void ReadCompoundFile(TBytes input) {
    const TCompoundFile file(input);
    TCompoundStorage::CopyOf(file, file.Root());
}

void ReadZip(TBytes input) {
    const TZipReader archive(input);
    for (const TZipEntry& entry : archive.Entries())
        Attempt([&] { archive.Read(entry); });
}

/// Everything that the tokenizer gives, up to where it refuses the document.
std::string Tokens(const std::function<TXmlTokenizer()>& open) {
    std::string tokens;
    Attempt([&] {
        TXmlTokenizer xml = open();
        for (TXmlToken token; (token = xml.Next()) != TXmlToken::Finished;) {
            if (token == TXmlToken::Text)
                tokens.append(xml.Text());
            if (token != TXmlToken::Start)
                continue;
            tokens.append(xml.Namespace()).append(xml.LocalName());
            for (const TXmlAttribute& attribute : xml.Attributes())
                tokens.append(attribute.Namespace).append(attribute.LocalName).append(attribute.Value);
        }
    });
    return tokens;
}

void ReadXml(TBytes input) {
    Tokens([&] { return TXmlTokenizer(input); });
    // Small pieces put the end of the buffer inside every kind of token.
    Tokens([&] {
        return TXmlTokenizer([&](std::span<uint8_t> out) {
            constexpr size_t PieceSize = 7;
            const size_t count = std::min({PieceSize, out.size(), input.size()});
            std::copy_n(input.begin(), count, out.begin());
            input = input.subspan(count);
            return count;
        });
    });
}

} // namespace

std::vector<TFuzzTarget> FuzzTargets() {
    return {{"compound", ReadCompoundFile}, {"zip", ReadZip}, {"xml", ReadXml}};
}
