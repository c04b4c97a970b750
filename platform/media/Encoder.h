#pragma once

#include "platform/media/Media.h"
#include "platform/process/HelperProcess.h"

#include <QTemporaryDir>

/// One conversion by the ffmpeg program. The output gets its name only once it is complete; destroying the encoder
/// before that cancels the work and leaves nothing behind.
class TFFEncoder : public QObject {
    Q_OBJECT

public:
    /// Starts converting. `options` are output options in ffmpeg's syntax. Throws EError.
    TFFEncoder(const TMediaInfo& source, const QString& outputPath, const QString& options);

    void Pause();
    void Resume();

signals:
    void Progress(int percent);

    /// `error` is empty on success.
    void Terminated(const QString& error);

private:
    void ReadProgress();
    void Finish();
    void SendSignal(int number);

    TMediaTime FDuration;
    QString FOutputPath;
    QTemporaryDir FWorkFolder;
    QString FWorkPath;
    THelperProcess FProcess;
    QByteArray FLastMessages;
};
