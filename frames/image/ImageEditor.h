#pragma once

#include "controls/image/ImageView.h"
#include "image/processing/Selection.h"

/// What an edit does to the places of the pixels. All but the first work on the whole picture, whatever is selected.
enum class TEditKind { InPlace, Canvas, Turn };

/// Changes the picture in a view, and keeps the history of that on the global undo and redo stacks.
class TImageEditor : public QObject {
    Q_OBJECT

public:
    static constexpr int UndoLimit = 25;

    explicit TImageEditor(TDavadOvView& view);
    ~TImageEditor() override;

    /// Shows a picture that has no history.
    void Load(TViewImage image);

    /// Makes one step. Marks that lie over the picture are first drawn into it unless it is in place.
    /// False, once the user is told why, when it fails.
    bool Apply(const TImageOperation& operation, TEditKind kind = TEditKind::InPlace);

    /// Puts a step in the place of the last previewed one. An empty operation only takes that one back.
    void Preview(const TImageOperation& operation);
    bool IsPreviewing() const { return FIsPreviewing; }

    /// Lets the previewed step stand as any other.
    void CommitPreview() { FIsPreviewing = false; }

    bool CanUndo() const;
    bool CanRedo() const;
    void Undo();
    void Redo();

    bool IsEdited() const { return FView.Image().Bitmap != FLoaded.lock(); }

signals:
    void HistoryChanged();

private:
    std::optional<TViewImage> Process(TViewImage image, const TImageOperation& operation, TEditKind kind);
    void Show(TViewImage image);

    TDavadOvView& FView;
    std::weak_ptr<TIEBitmap> FLoaded;
    bool FIsPreviewing = false;
};
