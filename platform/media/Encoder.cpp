#include "platform/media/Encoder.h"

#include "base/Errors.h"
#include "base/FileNames.h"
#include "base/Paths.h"

#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

TFFEncoder::TFFEncoder(const TMediaInfo& source, const QString& outputPath, const QString& options)
    : FDuration(source.Duration), FOutputPath(outputPath),
      FWorkFolder(QFileInfo(outputPath).absolutePath() + "/.converting-XXXXXX") {
    if (!FWorkFolder.isValid())
        throw EFileError(FWorkFolder.errorString());
    FWorkPath = FWorkFolder.filePath("output" + ExtractFileExt(outputPath));
    // ffmpeg is started by QProcess, which would pass the bytes of a name that are not UTF-8 on as others, so such a
    // source is given by a link of ours.
    QString input = source.FilePath;
    if (HasForeignBytes(input)) {
        input = FWorkFolder.filePath("input" + ExtractFileExt(ShownFileName(input)));
        if (symlink(EncodeFileName(source.FilePath).constData(), EncodeFileName(input).constData()) != 0)
            throw EFileError(qt_error_string(errno));
    }

    connect(&FProcess, &QProcess::readyReadStandardOutput, this, &TFFEncoder::ReadProgress);
    connect(&FProcess, &QProcess::readyReadStandardError, this, [this] {
        constexpr int BytesKept = 1000;
        FLastMessages = (FLastMessages + FProcess.readAllStandardError()).right(BytesKept);
    });
    connect(&FProcess, &QProcess::finished, this, &TFFEncoder::Finish);

    // The format is the one that was probed, so that the file cannot turn out to be a playlist after all.
    QStringList arguments{"-nostdin", "-v", "error", "-abort_on", "empty_output", "-progress", "pipe:1"};
    arguments << "-protocol_whitelist"
              << "file"
              << "-f" << source.FormatName << "-i"
              << "file:" + input;
    arguments << QProcess::splitCommand(options) << "file:" + FWorkPath;
    FProcess.Launch("ffmpeg", arguments);
}

void TFFEncoder::Pause() {
    SendSignal(SIGSTOP);
}

void TFFEncoder::Resume() {
    SendSignal(SIGCONT);
}

void TFFEncoder::SendSignal(int number) {
    if (FProcess.state() == QProcess::Running)
        kill(pid_t(FProcess.processId()), number);
}

void TFFEncoder::ReadProgress() {
    const QByteArray key = "out_time_us=";
    while (FProcess.canReadLine()) {
        const QByteArray line = FProcess.readLine().trimmed();
        if (line.startsWith(key) && FDuration.count() > 0)
            emit Progress(int(std::clamp(line.mid(key.size()).toDouble() * 100 / FDuration.count(), 0.0, 100.0)));
    }
}

void TFFEncoder::Finish() {
    // When the disk fills up during the last write, ffmpeg says so and still ends with status 0.
    const bool complete = FProcess.Succeeded() && !FLastMessages.contains("Error writing trailer") &&
                          !FLastMessages.contains("Error closing file");
    QString error;
    if (!complete)
        error = QString::fromUtf8(FLastMessages)
                    .trimmed()
                    .section(u'\n', -2)
                    .replace("file:" + FWorkPath, ShownFileName(FOutputPath));
    else if (renameat2(AT_FDCWD, EncodeFileName(FWorkPath).constData(), AT_FDCWD,
                       EncodeFileName(FOutputPath).constData(), RENAME_NOREPLACE) != 0)
        error = qt_error_string(errno);
    if (!complete && error.isEmpty())
        error = QStringLiteral("The converter ended unexpectedly.");
    FWorkFolder.remove();
    emit Terminated(error);
}
