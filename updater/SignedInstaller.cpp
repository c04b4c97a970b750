#include "updater/SignedInstaller.h"

#include "base/Errors.h"
#include "base/InputFile.h"
#include "platform/sodium/Ed25519.h"

#include <QFile>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::string_view TrailerMark = "LXSIGNED";
constexpr size_t TrailerSize = Ed25519SignatureSize + TrailerMark.size();
constexpr uint64_t LargestInstaller = uint64_t(2) << 30;

} // namespace

QByteArray ReadVerifiedInstaller(const QString& path, const QByteArray& publisherKey) {
    QByteArray content = TInputFile(path).Read(0, LargestInstaller);
    const TBytes bytes = AsBytes(content);
    if (bytes.size() <= TrailerSize || !AsText(bytes).ends_with(TrailerMark))
        throw EFormatError("The installer is not signed.");
    const TBytes signature = bytes.last(TrailerSize).first(Ed25519SignatureSize);
    if (publisherKey.isEmpty())
        throw EFormatError("This build has no publisher's key to check the installer's signature with.");
    if (!VerifyEd25519(bytes.first(bytes.size() - TrailerSize), signature, AsBytes(publisherKey)))
        throw EFormatError("The installer does not carry the publisher's signature.");
    content.chop(TrailerSize);
    return content;
}

void BecomeInstaller(const QByteArray& program) {
    // The descriptor stays open across the start, for an installer that is a script or reads itself.
    const int descriptor = memfd_create("lx_setup", MFD_ALLOW_SEALING);
    QFile memory;
    if (memory.open(descriptor, QIODevice::WriteOnly) && memory.write(program) == program.size() && memory.flush() &&
        fcntl(descriptor, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) == 0) {
        const QByteArray path = "/proc/self/fd/" + QByteArray::number(descriptor);
        execl(path.constData(), path.constData(), "/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/LXP", nullptr);
    }
    throw EFileError("The installer could not be started: " + qt_error_string(errno));
}
