// The image frame's editing commands, quick effects and borders.

#include "frames/image/ChoicePanel.h"
#include "frames/image/ImageEditor.h"
#include "frames/image/ImageToolbar.h"
#include "frames/image/UImageFrame.h"
#include "frames/image/dialogs/AdjustmentDialog.h"
#include "frames/image/dialogs/UImageShadowForm.h"
#include "image/core/bitmap/Orientation.h"
#include "image/processing/Borders.h"
#include "image/processing/Colors.h"
#include "image/processing/QuickEffects.h"
#include "image/processing/RedEye.h"
#include "services/DlgHelper.h"
#include "services/LocalizedTexts.h"

#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr std::pair<TQuickEffect, int> QuickEffectCaptions[] = {
    {TQuickEffect::Vintage, 371},      {TQuickEffect::LiquidMetal, 377}, {TQuickEffect::SoftVintage, 372},
    {TQuickEffect::HeavyVintage, 373}, {TQuickEffect::Leather, 374},     {TQuickEffect::StrongLeather, 375},
    {TQuickEffect::Flare, 376},
};

constexpr std::pair<TBorder, int> BorderCaptions[] = {
    {TBorder::Solid, 378},  {TBorder::SolidRounded, 379}, {TBorder::SolidSmall, 380}, {TBorder::Spray, 381},
    {TBorder::Glass, 384},  {TBorder::RoughEdge, 382},    {TBorder::Spatter, 383},    {TBorder::Screen, 385},
    {TBorder::Sloppy, 386}, {TBorder::TornPaper, 387},    {TBorder::Abstract, 388},
};

struct TOneClickCommand {
    TImageCommand Command;
    void (*Apply)(TIEBitmap&);
    TEditKind Kind = TEditKind::Turn;
};

constexpr TOneClickCommand OneClickCommands[] = {
    {TImageCommand::ImageMenuConvertToGrayscaleAction, ConvertToGray, TEditKind::InPlace},
    {TImageCommand::ImageMenuRemoveRedEyeAction, RemoveRedEyes, TEditKind::InPlace},
    {TImageCommand::ImageMenuN180Action, [](TIEBitmap& bitmap) { RotateQuarterTurns(bitmap, 2); }},
    {TImageCommand::ImageMenuN90CWAction, [](TIEBitmap& bitmap) { RotateQuarterTurns(bitmap, -1); }},
    {TImageCommand::ImageMenuN90CCWAction, [](TIEBitmap& bitmap) { RotateQuarterTurns(bitmap, 1); }},
    {TImageCommand::ImageMenuFlipHorizontalAction, [](TIEBitmap& bitmap) { Flip(bitmap, fdHorizontal); }},
    {TImageCommand::ImageMenuFlipVerticalAction, [](TIEBitmap& bitmap) { Flip(bitmap, fdVertical); }},
};

TImageOperation InSelection(const QPainterPath& selection, const TImageOperation& operation) {
    if (!operation)
        return {};
    return [=](TIEBitmap& bitmap) { ApplyInSelection(bitmap, selection, operation); };
}

} // namespace

TChoicePanel* TImageFrame::CreateQuickEffectsPanel() {
    std::vector<TChoicePanel::TChoice> choices = {{221}};
    for (const auto& [effect, caption] : QuickEffectCaptions)
        choices.push_back({caption, [effect = effect](TIEBitmap& bitmap) { ApplyQuickEffect(bitmap, effect); }});
    auto* panel = new TChoicePanel(std::move(choices));
    connect(panel, &TChoicePanel::ChoiceChanged, this,
            [this, panel] { FEditor->Preview(InSelection(FView->Selection(), panel->Chosen())); });
    for (const auto& [caption, command] :
         {std::pair(224, TImageCommand::ImageMenuEffectsAction), {225, TImageCommand::ImageMenuColorAdjustAction}}) {
        auto* button = new QPushButton(GetLocalizedString(caption) + "...");
        connect(button, &QPushButton::clicked, this, [this, command = command] { RunAdjustmentDialog(command); });
        panel->AddControl(button);
    }
    return panel;
}

TChoicePanel* TImageFrame::CreateBorderPanel() {
    const auto color = std::make_shared<TRGB>(WhiteRGB);
    std::vector<TChoicePanel::TChoice> choices = {{219}};
    for (const auto& [border, caption] : BorderCaptions)
        choices.push_back(
            {caption, [border = border, color](TIEBitmap& bitmap) { AddBorder(bitmap, border, *color); }});
    auto* panel = new TChoicePanel(std::move(choices));
    const auto preview = [this, panel] { FEditor->Preview(panel->Chosen()); };
    connect(panel, &TChoicePanel::ChoiceChanged, this, preview);
    auto* black = new QCheckBox(GetLocalizedString(223));
    connect(black, &QCheckBox::toggled, this, [=](bool isBlack) {
        *color = isBlack ? BlackRGB : WhiteRGB;
        panel->DrawThumbnails();
        preview();
    });
    panel->AddControl(black);
    return panel;
}

// However a panel closes, what it previews stands, unless Cancel took that back first.
void TImageFrame::ConnectPanel(const TPanel& panel) {
    connect(panel.Button, &QToolButton::toggled, this, [this, panel](bool isOpen) {
        if (isOpen)
            ClosePanels(panel.Button);
        FEditor->CommitPreview();
        panel.Choices->ChooseNone();
        panel.Choices->setVisible(isOpen);
    });
    connect(panel.Choices, &TChoicePanel::Applied, this, [this] { ClosePanels(); });
    connect(panel.Choices, &TChoicePanel::Cancelled, this, [this] {
        FEditor->Preview({});
        ClosePanels();
    });
}

void TImageFrame::ClosePanels(const QToolButton* except) {
    for (const TPanel& panel : FPanels)
        if (panel.Button != except)
            panel.Button->setChecked(false);
}

// A panel shows its choices on the picture itself, so in a low frame it leaves at least a third of it to the picture.
void TImageFrame::FitPanels() {
    const int room = height() - FToolbar->height() - (height() + 2) / 3;
    for (const TPanel& panel : FPanels)
        panel.Choices->FitInto(width(), room);
}

bool TImageFrame::Edit(const TImageOperation& operation, TEditKind kind) {
    ClosePanels();
    return FEditor->Apply(operation, kind);
}

void TImageFrame::ExecuteImageCommand(TImageCommand command) {
    const auto* simple = std::ranges::find(OneClickCommands, command, &TOneClickCommand::Command);
    if (simple != std::end(OneClickCommands))
        Edit(simple->Kind == TEditKind::Turn ? simple->Apply : InSelection(FView->Selection(), simple->Apply),
             simple->Kind);
    else if (command == TImageCommand::ImageMenuCropAction)
        Crop();
    else if (command == TImageCommand::ImageMenuShadowAction)
        AddShadow();
    else
        RunAdjustmentDialog(command);
}

void TImageFrame::Rotate() {
    ExecuteImageCommand(TImageCommand::ImageMenuN90CWAction);
}

bool TImageFrame::CanCrop() const {
    return FView->Selected();
}

void TImageFrame::Crop() {
    if (!CanCrop())
        return TDlgHelper::CreateErrorDlg(this, GetLocalizedString(335), GetLocalizedString(336));
    const auto crop = [selection = FView->Selection()](TIEBitmap& bitmap) { bitmap = CropSel(bitmap, selection); };
    if (Edit(crop, TEditKind::Canvas) && FView->Tool() == TMouseTool::SelectRectangle)
        FView->SelectAll();
}

void TImageFrame::AddShadow() {
    ClosePanels();
    TImageShadowForm dialog(this, *FView->Image().Bitmap);
    if (dialog.exec() == QDialog::Accepted)
        Edit(dialog.Operation(), TEditKind::Canvas);
}

void TImageFrame::RunAdjustmentDialog(TImageCommand command) {
    if (command == TImageCommand::ImageMenuImageSizeAction)
        FView->DeSelect();
    const TAdjustmentSet adjustments = AdjustmentsOf(command, FView->ImageSize());
    TAdjustmentDialog dialog(this, adjustments, *FView->Image().Bitmap, FView->Selection());
    if (dialog.exec() == QDialog::Accepted && dialog.Operation())
        Edit(dialog.Operation(), adjustments.Kind);
}

void TImageFrame::Undo() {
    if (!FEditor->IsPreviewing())
        return FEditor->Undo();
    FEditor->Preview({});
    for (const TPanel& panel : FPanels)
        panel.Choices->ChooseNone();
}

void TImageFrame::Redo() {
    FEditor->Redo();
}
