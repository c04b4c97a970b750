#include "frames/web/UWebFrame.h"

#include "controls/web/WebBrowser.h"
#include "services/DlgHelper.h"
#include "services/LocalizedTexts.h"
#include "services/Printing.h"

#include <QBoxLayout>
#include <QFileInfo>

void TWebFrame::SetupFrame() {
    FRespondsToPrint = true;
    setLayout(new QVBoxLayout);
    layout()->setContentsMargins({});
}

TOpenResult TWebFrame::OpenFile(const QString& filePath) {
    FBrowser = &CreateWebBrowser(this);
    FBrowser->MenuCaptions = {GetLocalizedString(517), GetLocalizedString(518), GetLocalizedString(27),
                              GetLocalizedString(29)};
    layout()->addWidget(FBrowser->Widget());
    FBrowser->Navigate(QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath()));
    FocusFrame();
    return TOpenResult::Shown;
}

void TWebFrame::FocusFrame() {
    FBrowser->Widget()->setFocus();
}

void TWebFrame::Print() {
    if (AskToPrint(this) && !FBrowser->Print(SharedPrinter()))
        TDlgHelper::CreateErrorDlg(this, GetLocalizedString(510), GetLocalizedString(9));
}
