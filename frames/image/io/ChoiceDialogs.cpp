#include "frames/image/io/ChoiceDialogs.h"

#include "frames/image/dialogs/DialogButtons.h"
#include "services/DlgHelper.h"

#include <QListWidget>

namespace {

enum TText { OkText = 1, NoneText = 696, CompressionText = 722, SourceText = 787, NoSourceText };

/// -1 when the user cancels.
int Choose(QWidget* owner, TText title, const QStringList& choices) {
    QDialog dialog(owner);
    dialog.setWindowTitle(GetLocalizedString(title));
    dialog.resize(380, 260);
    auto* list = new QListWidget;
    list->addItems(choices);
    list->setCurrentRow(0);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(list);
    column->addWidget(CreateDialogButtons(dialog, GetLocalizedString(OkText)));
    return dialog.exec() == QDialog::Accepted ? list->currentRow() : -1;
}

} // namespace

bool SelectAcquireSource(QWidget* owner, TIEAcquireParams& params, const TIEAcquireApis& apis) {
    const QList<TIEAcquireSource> sources = TIEAcquireParams::Sources(apis);
    if (sources.isEmpty()) {
        TDlgHelper::CreateInfoDlg(owner, GetLocalizedString(NoSourceText), GetLocalizedString(SourceText));
        return false;
    }
    QStringList names;
    for (const TIEAcquireSource& source : sources)
        names << QStringLiteral("%1 (%2)").arg(source.Name, source.Location);
    const int chosen = Choose(owner, SourceText, names);
    return chosen >= 0 && params.SetSource(sources[chosen].Api, sources[chosen].Location);
}

QByteArray ChooseVideoCodec(QWidget* owner) {
    const QByteArrayList codecs = {"DIB ", "MJPG", "FMP4", "FFV1"};
    return codecs.value(
        Choose(owner, CompressionText, {GetLocalizedString(NoneText), "Motion JPEG", "MPEG-4", "FFV1"}));
}
