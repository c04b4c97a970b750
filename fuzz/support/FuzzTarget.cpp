#include "fuzz/support/FuzzTarget.h"

#include <cstdio>

namespace {

TFuzzTarget Chosen;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* count, char*** values) {
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    });
    const std::vector<std::string> arguments(*values, *values + *count);
    std::string names;
    for (const TFuzzTarget& target : FuzzTargets()) {
        const std::string name(target.Name);
        if (std::ranges::count(arguments, "--target=" + name) > 0) {
            Chosen = target;
            return 0;
        }
        names += ' ' + name;
    }
    std::fprintf(stderr, "Choose one with --target=NAME:%s\n", names.c_str());
    std::exit(EXIT_FAILURE);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Attempt([&] { Chosen.Run({data, size}); });
    return 0;
}
