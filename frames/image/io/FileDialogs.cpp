#include "frames/image/io/FileDialogs.h"

#include "frames/image/dialogs/SaveImageDialog.h"
#include "frames/image/io/OpenImageDialog.h"
#include "image/io/FileFormats.h"
#include "services/LocalizedTexts.h"

namespace {

enum TText { ImagesText = 361 };

QString NameFilter(const QString& title, QString patterns) {
    return QStringLiteral("%1 (%2)").arg(title, patterns.replace(u';', u' '));
}

QString NameFilter(const TIEFileFormatInfo& format) {
    return NameFilter(format.FullName, FileFormatExtensionList(format.FileType));
}

QStringList ParseFilters(const QString& text) {
    const QStringList parts = text.split(u'|', Qt::SkipEmptyParts);
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << NameFilter(parts[i], parts[i + 1]);
    return filters;
}

QStringList RegistryFilters(bool forSaving, TIOFileType only) {
    QStringList filters;
    for (const TIEFileFormatInfo& format : FileFormats()) {
        const bool isAble = forSaving ? format.WriteFunction != nullptr : format.ReadFunction != nullptr;
        if (isAble && !format.Extensions.isEmpty() && (only <= ioUnknown || format.FileType == only))
            filters << NameFilter(format);
    }
    if (!forSaving && only <= ioUnknown)
        filters.prepend(NameFilter(GetLocalizedString(ImagesText), SupportedExtensionsFilter(true, false, true)));
    return filters;
}

/// The chosen files.
QStringList Execute(QFileDialog& dialog, const TImageDialogOptions& options) {
    const bool forSaving = dialog.acceptMode() == QFileDialog::AcceptSave;
    const QStringList own =
        options.Filter.isEmpty() ? RegistryFilters(forSaving, options.LimitToFileType) : ParseFilters(options.Filter);
    const QStringList filters = own + ParseFilters(options.ExtendedFilters);
    dialog.setNameFilters(filters);
    const TIEFileFormatInfo* preferred = FindFileFormatInfo(options.DefaultFilter);
    dialog.selectNameFilter(filters.value(options.FilterIndex - 1, preferred ? NameFilter(*preferred) : QString()));
    emit dialog.filterSelected(dialog.selectedNameFilter());
    if (!options.Title.isEmpty())
        dialog.setWindowTitle(options.Title);
    if (!options.InitialDir.isEmpty())
        dialog.setDirectory(options.InitialDir);
    dialog.selectFile(options.InitialFileName);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

QString AskWhereToSave(QWidget* owner, const TIEBitmap& picture, TIOParamsVals& params,
                       const TImageDialogOptions& options) {
    TIOParamsVals edited = params;
    TSaveDavadOvDialog dialog(owner, {}, picture, edited);
    const QString name = Execute(dialog, options).value(0);
    if (!name.isEmpty())
        params = std::move(edited);
    return name;
}

} // namespace

QString ExecuteOpenDialog(QWidget* owner, TDavadOvIO& io, const TImageDialogOptions& options) {
    TOpenDavadOvDialog dialog(owner, io, options.AlwaysAnimate);
    const QString name = Execute(dialog, options).value(0);
    if (!name.isEmpty())
        io.Params.ImageIndex = dialog.SelectedFrame();
    return name;
}

QString ExecuteOpenDialog(QWidget* owner, TDavadOvMIO& pages, const TImageDialogOptions& options, bool multiSelect) {
    TOpenDavadOvDialog dialog(owner, pages, options.AlwaysAnimate);
    if (multiSelect)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    return Execute(dialog, options).join(u'|');
}

QString ExecuteSaveDialog(QWidget* owner, TDavadOvIO& io, const TImageDialogOptions& options) {
    return io.IEBitmap().IsEmpty() ? QString() : AskWhereToSave(owner, io.IEBitmap(), io.Params, options);
}

QString ExecuteSaveDialog(QWidget* owner, TDavadOvMIO& pages, const TImageDialogOptions& options) {
    TIEBitmap first;
    const QString name =
        pages.CopyToIEBitmap(0, first) ? AskWhereToSave(owner, first, *pages.GetParams(0), options) : QString();
    if (!name.isEmpty())
        pages.DuplicateCompressionInfo();
    return name;
}
