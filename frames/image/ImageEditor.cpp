#include "frames/image/ImageEditor.h"

#include "image/core/bitmap/Adjustments.h"
#include "image/io/vector/Annotations.h"
#include "services/BackgroundWork.h"
#include "services/DlgHelper.h"
#include "services/GlobalUndoRedo.h"
#include "services/LMXConstants.h"

namespace {

TViewImage StateOf(const std::optional<TUndoRedoOp>& entry) {
    return std::any_cast<TViewImage>(entry->SavedStateStream);
}

} // namespace

TImageEditor::TImageEditor(TDavadOvView& view) : QObject(&view), FView(view) {
    InitUndoRedoStacks();
}

TImageEditor::~TImageEditor() {
    FreeUndoRedoStacks();
}

void TImageEditor::Load(TViewImage image) {
    InitUndoRedoStacks();
    FIsPreviewing = false;
    FLoaded = image.Bitmap;
    Show(std::move(image));
}

bool TImageEditor::Apply(const TImageOperation& operation, TEditKind kind) {
    auto result = Process(FView.Image(), operation, kind);
    if (!result)
        return false;
    PushUndoSavedState(FView.Image());
    LimitUndoStack(UndoLimit);
    ClearRedoStack();
    if (kind != TEditKind::InPlace)
        FView.DeSelect();
    Show(std::move(*result));
    return true;
}

void TImageEditor::Preview(const TImageOperation& operation) {
    if (!FIsPreviewing) {
        FIsPreviewing = operation && Apply(operation);
        return;
    }
    const TViewImage before = StateOf(PopUndoOp());
    const auto result = operation ? Process(before, operation, TEditKind::InPlace) : std::nullopt;
    FIsPreviewing = result.has_value();
    if (result)
        PushUndoSavedState(before);
    Show(result.value_or(before));
}

bool TImageEditor::CanUndo() const {
    return UndoStackCount() > 0;
}

bool TImageEditor::CanRedo() const {
    return RedoStackCount() > 0;
}

void TImageEditor::Undo() {
    if (const auto entry = PopUndoOp()) {
        PushRedoSavedState(FView.Image());
        Show(StateOf(entry));
    }
}

void TImageEditor::Redo() {
    if (const auto entry = PopRedoOp()) {
        PushUndoSavedState(FView.Image());
        Show(StateOf(entry));
    }
}

std::optional<TViewImage> TImageEditor::Process(TViewImage image, const TImageOperation& operation, TEditKind kind) {
    try {
        RunInBackground(&FView, [&] {
            image.Bitmap = std::make_shared<TIEBitmap>(*image.Bitmap);
            FixAdjustments(*image.Bitmap);
            if (kind != TEditKind::InPlace && !image.Annotations.Objects.empty())
                DrawToBitmap(std::exchange(image.Annotations, {}), *image.Bitmap, true);
            operation(*image.Bitmap);
        });
        image.IsTurned |= kind == TEditKind::Turn;
        return image;
    } catch (const std::exception& error) {
        TDlgHelper::CreateErrorDlg(&FView, QString::fromUtf8(error.what()), GlobalProgramName);
        return std::nullopt;
    }
}

void TImageEditor::Show(TViewImage image) {
    FView.SetImage(std::move(image));
    emit HistoryChanged();
}
