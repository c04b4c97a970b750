#include "BuildSettings.h"
#include "updater/Updater.h"

int main(int count, char** values) {
    return RunUpdater(count, values, {.PublisherKey = QByteArray::fromHex(BuildSettings::PublisherKey)});
}
