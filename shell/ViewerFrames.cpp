#include "shell/ViewerFrames.h"

// Text documents
#include "frames/text/UTextFrame.h"

// PDF
#include "frames/pdf/UPDFFrame.h"

// Audio and video
#include "frames/av/UAVFrame.h"

// Images
#include "frames/image/UImageFrame.h"

// Spreadsheets
#include "frames/spreadsheet/USpreadsheetFrame.h"

// Web pages
#include "frames/web/UWebFrame.h"

// Archives
#include "frames/archive/UArchiveFrame.h"

// Source code
#include "frames/source/USourceCodeFrame.h"

// E-mail
#include "frames/mail/UEmailFrame.h"

// Anything else
#include "frames/default/UNativeDefaultFrame.h"

namespace {

template <class TFrame> TContentFrame* Create(const TFrameSettings& settings) {
    auto* frame = new TFrame(settings.Owner);
    if constexpr (requires { frame->UseDirectDraw = true; })
        frame->UseDirectDraw = settings.UseDirectDraw;
    return frame;
}

TContentFrame* CreateDefault(const TFrameSettings& settings) {
    auto* frame = new TNativeDefaultFrame(settings.Owner);
    frame->HasFileInfo = settings.HasFileInfo;
    frame->FailureReason = settings.FailureReason;
    return frame;
}

struct TViewerRow {
    TViewerKind Kind;
    TContentFrame* (*CreateFrame)(const TFrameSettings&);
};

// A row reads {TViewerKind::Pdf, Create<TPDFFrame>}.
constexpr TViewerRow Viewers[] = {
    // Text documents
    {TViewerKind::Text, Create<TTextFrame>},

    // PDF, and the previews in iWork packages
    {TViewerKind::Pdf, Create<TPDFFrame>},
    {TViewerKind::IWork, Create<TPDFFrame>},

    // Audio and video
    {TViewerKind::AudioVideo, Create<TAVFrame>},

    // Images
    {TViewerKind::Image, Create<TImageFrame>},

    // Spreadsheets
    {TViewerKind::Spreadsheet, Create<TSpreadsheetFrame>},

    // Web pages
    {TViewerKind::Web, Create<TWebFrame>},

    // Archives
    {TViewerKind::Archive, Create<TArchiveFrame>},

    // Source code
    {TViewerKind::SourceCode, Create<TSourceCodeFrame>},

    // E-mail
    {TViewerKind::Email, Create<TEmailFrame>},

    // Anything else
    {TViewerKind::Default, CreateDefault},
};

} // namespace

TContentFrame* CreateViewerFrame(TViewerKind kind, const TFrameSettings& settings) {
    const auto row = std::ranges::find(Viewers, kind, &TViewerRow::Kind);
    return row == std::end(Viewers) ? nullptr : row->CreateFrame(settings);
}
