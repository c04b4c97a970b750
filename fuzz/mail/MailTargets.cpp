#include "fuzz/support/Bundles.h"
#include "fuzz/support/FuzzTarget.h"
#include "readers/mail/CompressedRtf.h"
#include "readers/mail/EmlFile.h"
#include "readers/mail/MsgFile.h"
#include "readers/mail/TnefFile.h"
#include "readers/mail/writers/MessageWriters.h"

namespace {

/// Writing a larger message takes many times as long as reading it.
constexpr size_t MaxWrittenInput = 12 * 1024;

/// Values are decoded when they are asked for, and the writers ask for all of them.
template <class TReader> void ReadMessage(TBytes input) {
    TReader reader;
    reader.LoadFromStream(ToByteArray(input));
    const TMSGProperties& message = reader.Properties;
    Attempt([&] { message.GetShownBody(); });
    if (input.size() > MaxWrittenInput)
        return;
    Attempt([&] { WriteEml(message); });
    Attempt([&] { WriteMsg(message, true); });
    WriteTextDump(message, true);
}

} // namespace

std::vector<TFuzzTarget> FuzzTargets() {
    return {
        {"eml", ReadMessage<TEMLFile>},
        {"tnef", ReadMessage<TTNEFFile>},
        {"msg", [](TBytes input) { ReadMessage<TMSGFile>(AsBytes(BundleAsCompoundFile(input))); }},
        {"compressed_rtf", [](TBytes input) { DecompressRTF(input); }},
    };
}
