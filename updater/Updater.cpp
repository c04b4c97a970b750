#include "updater/Updater.h"

#include "base/Errors.h"
#include "base/FileNames.h"
#include "services/CommandLineHelp.h"
#include "services/LMXConstants.h"
#include "services/Skin.h"
#include "updater/LXUpdateForm.h"
#include "updater/SignedInstaller.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>

namespace {

bool IsUpdateSwitch(const QString& parameter) {
    const QString lower = parameter.toLower();
    return lower == u"/update" || lower == u"-update";
}

int Install(const QString& path, const QByteArray& publisherKey) {
    try {
        BecomeInstaller(ReadVerifiedInstaller(path, publisherKey));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return EXIT_FAILURE;
    }
}

} // namespace

bool InstallationNeedsRaisedRights() {
    const QFileInfo program(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    return !QFileInfo(program.path()).isWritable() && !program.isWritable() && program.ownerId() == 0;
}

int RunUpdater(int count, char** values, const TUpdaterSettings& settings) {
    if (AsksForHelp(count, values)) {
        PrintHelp("Usage: lxupdate /update INSTALLER\n"
                  "Runs an update installer that lx has downloaded, once it has checked the publisher's signature, "
                  "and\nshows a failure. lx starts it as it closes for the update.",
                  "lxupdate");
        return EXIT_SUCCESS;
    }
    QStringList parameters;
    for (int i = 1; i < count; ++i)
        parameters << DecodeFileName(values[i]);
    if (parameters.size() == 2 && parameters[0] == InstallSwitch)
        return Install(parameters[1], settings.PublisherKey);
    if (!std::ranges::any_of(parameters, IsUpdateSwitch))
        return EXIT_SUCCESS;

    int programNameOnly = 1;
    const QApplication application(programNameOnly, values);
    ApplySkin(LightSkinName);
    QApplication::setWindowIcon(QIcon(":/lumiscope.svg"));
    TLXUpdateForm form(parameters, settings);
    form.show();
    QApplication::exec();
    return EXIT_SUCCESS;
}
