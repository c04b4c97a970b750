#include "frames/UContentFrame.h"

#include "services/DlgHelper.h"
#include "services/LMXConstants.h"
#include "services/LocalizedTexts.h"

#include <QAction>
#include <QApplication>

TContentFrame::TContentFrame(QWidget* owner) : QWidget(owner), FOwner(owner) {
    setAutoFillBackground(true);
}

TOpenResult TContentFrame::OpenFile(const QString&) {
    return TOpenResult::Shown;
}

bool TContentFrame::SaveAs() {
    TDlgHelper::CreateInfoDlg(this, GetLocalizedString(127), GlobalProgramName);
    return false;
}

bool TContentFrame::AllowDragAndDrop() const {
    return QApplication::activeModalWidget() == nullptr;
}

void TContentFrame::EnableRedo(bool enabled) {
    if (RedoAction)
        RedoAction->setEnabled(enabled);
}

void TContentFrame::EnableSearchPrevious(bool enabled) {
    if (SearchPreviousAction)
        SearchPreviousAction->setEnabled(enabled);
}
