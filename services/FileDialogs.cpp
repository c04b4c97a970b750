#include "services/FileDialogs.h"

#include "base/Errors.h"
#include "base/FileNames.h"
#include "base/Paths.h"
#include "services/DlgHelper.h"
#include "services/LMXConstants.h"
#include "services/LocalizedTexts.h"
#include "services/OpenFileDialog.h"

#include <QFileDialog>

namespace {

/// The desktop's dialog keeps the bytes of a name that are not UTF-8 in the file's address alone; Qt's own keeps them
/// in the name, as it was suggested.
QString FirstPath(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QString named = dialog.selectedFiles().value(0);
    if (HasForeignBytes(named))
        return named;
    const QString addressed = LocalPathOfUrl(dialog.selectedUrls().value(0));
    return HasForeignBytes(addressed) ? addressed : named;
}

} // namespace

QString AskSavePath(QWidget* owner, const QString& title, const QString& suggestedPath,
                    const std::vector<TFileFilter>& filters, int filterIndex) {
    QFileDialog dialog(owner, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList entries;
    for (const TFileFilter& filter : filters) {
        const QString patterns =
            filter.Extensions.isEmpty() ? QStringLiteral("*") : "*." + filter.Extensions.join(u" *.");
        entries << QStringLiteral("%1 (%2)").arg(filter.Title, patterns);
    }
    const auto useExtensionOf = [&](const QString& entry) {
        if (const qsizetype index = entries.indexOf(entry); index >= 0)
            dialog.setDefaultSuffix(filters[index].Extensions.value(0));
    };
    dialog.setNameFilters(entries);
    dialog.selectNameFilter(entries.value(filterIndex));
    useExtensionOf(entries.value(filterIndex));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, useExtensionOf);
    dialog.selectFile(suggestedPath);
    return FirstPath(dialog);
}

QString WithoutExtension(const QString& path, const QString& fallback) {
    const QString bare = path.chopped(ExtractFileExt(path).size());
    return ExtractFileExt(bare).isEmpty() ? bare : bare + fallback;
}

QString AskOpenPath(QWidget* owner, const QString& title, const QString& startFolder, const QStringList& filters) {
    TOpenFileDialog dialog(owner, title, startFolder, filters);
    dialog.exec();
    return dialog.ChosenPath();
}

QString AskFolder(QWidget* owner, const QString& title, const QString& startFolder) {
    QFileDialog dialog(owner, title, startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return FirstPath(dialog);
}

bool SaveOrReport(QWidget* owner, const QString& path, const std::function<void()>& save) {
    try {
        save();
        return true;
    } catch (const std::exception& error) {
        const QString message = GetLocalizedString(404).arg(QFileInfo(path).fileName());
        TDlgHelper::CreateErrorDlg(owner, message + "\n\n" + QString::fromUtf8(error.what()), GlobalProgramName);
        return false;
    }
}

void ThrowNoWriter(const QString& path) {
    throw EFileError(GetLocalizedString(405).arg(ExtractFileExt(path)));
}
