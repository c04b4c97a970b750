#pragma once

#include "image/processing/Selection.h"

#include <QWidget>

class QHBoxLayout;
class QListWidget;
class QVBoxLayout;

/// A strip of looks to choose from, each shown on a sample picture, with Apply and Cancel below it.
class TChoicePanel : public QWidget {
    Q_OBJECT

public:
    struct TChoice {
        int Caption;               ///< A text's number.
        TImageOperation Operation; ///< Empty for the first, which leaves the picture as it is.
    };

    explicit TChoicePanel(std::vector<TChoice> choices);

    /// Adds a control of the panel's own, before the two buttons.
    void AddControl(QWidget* control);

    const TImageOperation& Chosen() const;

    /// Marks the first choice, without a signal.
    void ChooseNone();

    /// After something changed that the choices depend on.
    void DrawThumbnails();

    /// Shrinks the thumbnails and the room around them, and then leaves the captions to tooltips, until the panel at
    /// this width is no higher than the height given, or the thumbnails are as small as they may be.
    void FitInto(int width, int height);

signals:
    void ChoiceChanged();
    void Applied();
    void Cancelled();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Arrange(int padding, int thumbnailHeight, bool isCaptioned);

    std::vector<TChoice> FChoices;
    QListWidget* FList;
    QHBoxLayout* FControls;
    QVBoxLayout* FColumn;
};
