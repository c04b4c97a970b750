#include "base/Errors.h"
#include "base/FileNames.h"
#include "tools/lxprobe/Verbs.h"

#include <QApplication>
#include <cstdio>

namespace {

struct TVerb {
    const char* Name;
    int RequiredArguments;
    const char* Usage;
    void (*Run)(const QStringList& arguments);
};

const std::vector<TVerb> Verbs = {
    {"image", 1, "FILE [PAGE]", RunImage},
    {"mail", 1, "FILE", RunMail},
    {"print", 2, "FILE OUT.pdf [--copies N]", RunPrint},
    {"rebind", 1, "FILE [OUT.xlsx [DRAWINGS.xlsx]]", RunRebind},
    {"save", 2, "FILE OUT", RunSave},
    {"sheet", 1, "FILE [--recalc]", RunSheet},
    {"text", 1, "FILE", RunText},
    {"window", 1, "FILE [SHOT.png] [--skin light|dark] [--language 0..7]", RunWindow},
};

std::unique_ptr<QApplication> Application;

void Run(const QStringList& arguments) {
    QString usage = QStringLiteral("Usage: lxprobe");
    for (const TVerb& verb : Verbs) {
        if (arguments.value(0) == QLatin1String(verb.Name) && arguments.size() > verb.RequiredArguments)
            return verb.Run(arguments.mid(1));
        usage += QStringLiteral(" [%1 %2]").arg(verb.Name, verb.Usage);
    }
    throw EError(usage);
}

} // namespace

QString TakeOption(QStringList& arguments, const char* name, const QString& fallback) {
    const qsizetype index = arguments.indexOf(QLatin1String(name));
    if (index < 0 || index + 1 == arguments.size())
        return fallback;
    arguments.removeAt(index);
    return arguments.takeAt(index);
}

void Print(TBytes bytes) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
        throw EFileError("The output could not be written.");
}

void Print(const QByteArray& bytes) {
    Print(AsBytes(bytes));
}

void NeedApplication() {
    static int count = 1;
    static char name[] = "lxprobe";
    static char* values[] = {name, nullptr};
    if (Application)
        return;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application = std::make_unique<QApplication>(count, values);
}

int main(int count, char** values) {
    // Standard error is kept for the one line that says why a file was refused.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtDebugMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    });
    QStringList arguments;
    for (int i = 1; i < count; ++i)
        arguments << DecodeFileName(values[i]);
    int status = 0;
    try {
        Run(arguments);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", QByteArray(error.what()).simplified().constData());
        status = 1;
    }
    Application.reset();
    return status;
}
