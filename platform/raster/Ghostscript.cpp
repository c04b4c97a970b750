#include "base/Errors.h"
#include "platform/raster/Raster.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr rlim_t MaxMemory = rlim_t(1) << 30;

/// A picture larger than this is refused. A sheet of A3 in colour at 600 pixels an inch takes 200 MB.
constexpr qsizetype MaxPictureSize = qsizetype(512) << 20;

int SecondsFor(size_t size) {
    constexpr int Least = 12;
    constexpr size_t BytesPerSecond = 250'000;
    return Least + int(size / BytesPerSecond);
}

std::vector<QByteArray> Arguments(const TGhostscriptRequest& request, const QByteArray& inputPath) {
    const QByteArray page = QByteArray::number(request.Page + 1);
    std::vector<QByteArray> arguments = {
        "gs",
        "-q",
        // No file operator reaches beyond the input and Ghostscript's own resources, and nothing is run.
        "-dSAFER",
        "-dBATCH",
        "-dNOPAUSE",
        "-dNOPROMPT",
        "-sDEVICE=pnmraw",
        "-r" + QByteArray::number(request.Density),
        "-dTextAlphaBits=4",
        "-dGraphicsAlphaBits=4",
        "-dFirstPage=" + page,
        "-dLastPage=" + page,
        // What the program prints would otherwise end up among the pixels.
        "-sstdout=%stderr",
        "-sOutputFile=-",
    };
    if (request.IsEncapsulated)
        arguments.push_back("-dEPSCrop");
    arguments.push_back("-f");
    arguments.push_back(inputPath);
    return arguments;
}

/// What the child runs, made before it is started: between fork and exec a process that has threads may not allocate,
/// and under the memory limit it might not get the memory.
struct TCommand {
    QByteArray Program;
    std::vector<QByteArray> Arguments;
    std::vector<QByteArray> Environment;
    std::vector<char*> ArgumentPointers;
    std::vector<char*> EnvironmentPointers;
};

/// Ghostscript lets a program read and write in the folder of temporary files, which is made the one that holds
/// nothing but the input.
TCommand MakeCommand(const QByteArray& program, const std::vector<QByteArray>& arguments, const QByteArray& folder) {
    TCommand command{program, arguments, {}, {}, {}};
    for (char** variable = environ; *variable; ++variable) {
        const QByteArray entry(*variable);
        if (!entry.startsWith("TMPDIR=") && !entry.startsWith("TEMP=") && !entry.startsWith("TMP="))
            command.Environment.push_back(entry);
    }
    command.Environment.push_back("TMPDIR=" + folder);
    for (QByteArray& argument : command.Arguments)
        command.ArgumentPointers.push_back(argument.data());
    command.ArgumentPointers.push_back(nullptr);
    for (QByteArray& variable : command.Environment)
        command.EnvironmentPointers.push_back(variable.data());
    command.EnvironmentPointers.push_back(nullptr);
    return command;
}

[[noreturn]] void RunGhostscript(const TCommand& command, const char* folder, int out) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (chdir(folder) != 0)
        _exit(126);
    const int nowhere = open("/dev/null", O_RDWR);
    dup2(nowhere, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(nowhere, STDERR_FILENO);
    const rlimit memory{MaxMemory, MaxMemory};
    setrlimit(RLIMIT_AS, &memory);
    execve(command.Program.constData(), command.ArgumentPointers.data(), command.EnvironmentPointers.data());
    _exit(127);
}

/// The size that the header of a portable bitmap, graymap or pixmap announces, once it has arrived; or 0.
qsizetype AnnouncedSize(const QByteArray& start) {
    static const QRegularExpression header(QStringLiteral(R"(^P([456])\s+(?:#[^\n]*\n\s*)*(\d+)\s+(\d+)\s)"));
    const QRegularExpressionMatch match = header.match(QString::fromLatin1(start.left(1024)));
    if (!match.hasMatch())
        return 0;
    const qsizetype pixels = match.captured(2).toLongLong() * match.captured(3).toLongLong();
    const int kind = match.captured(1).toInt();
    return kind == 4 ? pixels / 8 : kind == 5 ? pixels : pixels * 3;
}

QByteArray ReadPicture(int pipe) {
    QByteArray picture;
    char buffer[1 << 16];
    qsizetype announced = 0;
    for (;;) {
        const ssize_t count = read(pipe, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return picture;
        picture.append(buffer, count);
        constexpr qsizetype HeaderSize = 1024;
        if (announced == 0 && picture.size() <= HeaderSize * 64)
            announced = AnnouncedSize(picture.left(HeaderSize));
        if (picture.size() > MaxPictureSize || announced > MaxPictureSize)
            throw EFormatError("The page is too large to be shown.");
    }
}

/// Runs in a child process of our own, whose time limit Ghostscript inherits.
QByteArray Draw(const TCommand& command, const QByteArray& folder) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        throw EError("No further process can be started.");
    const pid_t child = fork();
    if (child == 0)
        RunGhostscript(command, folder.constData(), ends[1]);
    close(ends[1]);
    if (child < 0)
        throw EError("No further process can be started.");
    const QByteArray picture = ReadPicture(ends[0]);
    close(ends[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || picture.isEmpty())
        throw EFormatError("Ghostscript could not draw the page.");
    return picture;
}

} // namespace

QByteArray DrawWithGhostscript(const TGhostscriptRequest& request, const TPercentHandler& onProgress) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (program.isEmpty())
        throw EFileError("PostScript and PDF files need Ghostscript, which is not installed.");
    const QTemporaryDir folder;
    QFile input(folder.filePath(QStringLiteral("input")));
    if (!folder.isValid() || !input.open(QIODevice::WriteOnly) ||
        input.write(reinterpret_cast<const char*>(request.Data.data()), qint64(request.Data.size())) !=
            qint64(request.Data.size()))
        throw EFileError("There is no room for a temporary file.");
    input.close();
    const QByteArray folderPath = QFile::encodeName(folder.path());
    const TCommand command =
        MakeCommand(QFile::encodeName(program), Arguments(request, QFile::encodeName(input.fileName())), folderPath);
    return RunIsolated(
        SecondsFor(request.Data.size()), [&](const TPercentHandler&) { return Draw(command, folderPath); }, onProgress);
}
