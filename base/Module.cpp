#include "base/Module.h"

#include "base/Errors.h"
#include "base/Paths.h"

#include <QFile>
#include <dlfcn.h>

void* FindInModule(const char* name, const char* symbol) {
    const QByteArray path = QFile::encodeName(LibraryPath(QString::fromUtf8(name) + ".so"));
    void* module = dlopen(path.constData(), RTLD_LAZY | RTLD_LOCAL);
    void* address = module ? dlsym(module, symbol) : nullptr;
    if (!address)
        throw EFileError(QStringLiteral("A part of the program is missing: %1").arg(QString::fromLocal8Bit(dlerror())));
    return address;
}
