#include "tests/shell/FakeFrames.h"

#include "base/Errors.h"
#include "base/InputFile.h"
#include "frames/default/UNativeDefaultFrame.h"
#include "shell/ViewerFrames.h"

void TFakeFrame::SetupFrame() {
    FRespondsToZoomIn = FRespondsToSaveAs = FRespondsToPrint = true;
}

TOpenResult TFakeFrame::OpenFile(const QString& filePath) {
    const QByteArray order =
        FileBytes ? QByteArray(AsText(*FileBytes).data(), qsizetype(FileBytes->size())) : ReadFile(filePath);
    ReadFromTheWindowsMapping += FileBytes.has_value();
    if (order == "throw")
        throw EFormatError("The header is damaged.");
    return order == "fail" || (order == "image only" && !FIsImage) ? TOpenResult::Failed : TOpenResult::Shown;
}

// The linker takes this in place of the shell's own table.
TContentFrame* CreateViewerFrame(TViewerKind kind, const TFrameSettings& settings) {
    if (kind != TViewerKind::Default)
        return new TFakeFrame(settings.Owner, kind == TViewerKind::Image);
    auto* frame = new TNativeDefaultFrame(settings.Owner);
    frame->HasFileInfo = settings.HasFileInfo;
    frame->FailureReason = settings.FailureReason;
    return frame;
}
