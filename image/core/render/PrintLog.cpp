#include "image/core/render/PrintLog.h"

#include "base/AtomicFile.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

namespace {

QString PrintLogFile;

} // namespace

void SetPrintLogFile(const QString& fileName) {
    if (!fileName.isEmpty())
        SaveFile(fileName, QByteArray());
    PrintLogFile = fileName;
}

void WritePrintLog(const QString& text) {
    if (QFile log(PrintLogFile); !PrintLogFile.isEmpty() && log.open(QIODevice::Append))
        log.write(QStringLiteral("%1 : %2\n")
                      .arg(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat), text)
                      .toUtf8());
}
