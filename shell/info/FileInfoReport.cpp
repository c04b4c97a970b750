#include "shell/info/FileInfoReport.h"

#include "base/AtomicFile.h"
#include "base/CodePages.h"
#include "services/FileDialogs.h"
#include "services/LMXConstants.h"
#include "services/LocalizedTexts.h"
#include "services/WebAddresses.h"
#include "shell/filetypes/DBHelper.h"

#include <QDir>

namespace {

QStringList ReportLines(const TFileInfo& info) {
    const QString rule(37, u'*');
    QStringList lines{rule,
                      "* " + GlobalProgramName + QString(18, u' ') + u'*',
                      "* " + ProductSiteName + QString(16, u' ') + u'*',
                      rule,
                      {},
                      info.FilePath,
                      {}};
    for (const TFileInfoGroup& group : info.FigList) {
        lines << group.Title << QString(group.Title.size(), u'-');
        for (const auto& [label, description] : group.FiiList) {
            const bool isPopularity = label == GetLocalizedLabel(114);
            lines << label + u' ' + (isPopularity ? TDBHelper::GetPlainTextPopularityString(description) : description);
        }
        lines << QString();
    }
    return lines;
}

} // namespace

void ExportFileInfoReport(QWidget* owner, const TFileInfo& info) {
    // The name already holds a dot, so the dialog would not add the extension by itself.
    const QString suggestion = QDir::current().filePath(QFileInfo(info.FilePath).fileName() + " Info.txt");
    const QString path = AskSavePath(owner, GetLocalizedString(23), suggestion, {{"Text file", {"txt"}}});
    if (path.isEmpty())
        return;
    const QString report = QChar(QChar::ByteOrderMark) + ReportLines(info).join(u"\r\n") + "\r\n";
    SaveOrReport(owner, path, [&] { SaveFile(path, EncodeText(report, CodePage::Utf16LE)); });
}
