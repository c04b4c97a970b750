#pragma once

#include "controls/sheet/painting/ObjectPainter.h"
#include "controls/sheet/view/ReferenceColors.h"
#include "controls/sheet/view/ScrollAxis.h"
#include "controls/sheet/view/SheetCursor.h"

#include <QTimer>
#include <QWidget>

class TCellEditor;

/// Shows one sheet with its headings, and lets the user select and edit cells. Only what is visible is measured and
/// painted. Unless a name says otherwise, positions are in the sheet's pixels, which the zoom scales.
class TSheetView : public QWidget {
    Q_OBJECT

public:
    explicit TSheetView(TXLSWorksheet& sheet, QWidget* parent = nullptr);

    TXLSWorksheet& Sheet() const { return FLayout.Sheet(); }
    TSheetLayout& Layout() { return FLayout; }
    TXLSCellRef ActiveCell() const { return FCursor.Active(); }
    const TScrollAxis& Axis(Qt::Orientation side) const { return side == Qt::Horizontal ? FCols : FRows; }

    void ScrollTo(Qt::Orientation side, int line);

    /// Where a cell, or its merged area, lies in the widget. Empty when it is out of sight.
    QRect WidgetRectOf(TXLSCellRef cell) const;

    /// Stores what is being typed. False, once the user has been told, when it is refused and the editor stays open.
    bool EndEditing();
    bool IsEditing() const;

    /// Whether something has been typed that EndEditing would store.
    bool HasTypedText() const;

    // For a formula bar, in which the active cell's content may be typed as well: the cell's editor shows what is
    // typed there, and the bar shows what is typed in the editor.

    /// Opens the editor on the active cell's content, leaving the focus where it is. False when the cell is locked.
    bool BeginEditingElsewhere();
    /// What has been typed in the bar; the editor is opened first when it is closed.
    void TypeText(const QString& text);
    /// Stores what is being typed and moves by `step` in columns and rows, unless the cell refuses it.
    void AcceptEditing(QPoint step);
    /// Leaves the cell as it was.
    void CancelEditing();
    /// What the editor holds, while it is open.
    QString EditText() const;
    /// The references of the formula being typed, while the editor is open.
    const std::vector<TColouredReference>& EditedReferences() const { return FReferences; }

    /// Selects every cell of the sheet, as Ctrl+A does.
    void SelectSheet();

    /// Notes the scroll position in the sheet, for the next view of it.
    void StorePosition() const;

signals:
    /// Another cell is the active one, or the active one has new content.
    void CellChanged(int col, int row);

    /// The user has changed cells.
    void Edited();

    /// Other lines are shown, or may be.
    void Scrolled();

    /// The user asks for the next sheet (1) or the one before (-1).
    void SheetStepRequested(int step);

    /// The text in the cell's editor is another, or the editor has been opened with it.
    void EditTextChanged(const QString& text);
    /// The editor is closed, whether what was typed has been stored or not.
    void EditingClosed();

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent*) override;

private:
    /// The edge of a heading, by which its column or row is resized.
    struct TGrip {
        Qt::Orientation Side;
        TPlacedLine Line;
    };

    double Zoom() const { return Sheet().Zoom() / 100.0; }
    QPoint ToSheet(QPointF widgetPoint) const { return {int(widgetPoint.x() / Zoom()), int(widgetPoint.y() / Zoom())}; }
    QRect SheetRectOf(TXLSCellRef cell) const;

    /// After anything that changes what is shown where.
    void Refresh();
    void MeasureHeadings();
    void MoveTo(TXLSCellRef cell, bool extend = false);
    void AnnounceCell();

    // SheetViewPainting.cpp
    void PaintPane(QPainter& painter, const TLineStrip& cols, const TLineStrip& rows);
    void PaintSelection(QPainter& painter, const TLineStrip& cols, const TLineStrip& rows) const;
    void PaintSpill(QPainter& painter, const TLineStrip& cols, const TLineStrip& rows, const QColor& accent) const;
    void PaintReferences(QPainter& painter, const TLineStrip& cols, const TLineStrip& rows) const;
    void PaintNotes(QPainter& painter) const;

    // SheetViewKeys.cpp
    bool HandleMoveKey(const QKeyEvent& event);
    bool HandleCommandKey(const QKeyEvent& event);
    void TurnPage(QPoint direction, bool extend);

    // SheetViewMouse.cpp
    TSelectionUnit UnitAt(QPoint point) const;
    TXLSCellRef CellAt(QPoint point) const { return {FCols.LineAt(point.x()), FRows.LineAt(point.y())}; }
    std::optional<TGrip> GripAt(QPoint point) const;
    void DragSelection(bool scroll);
    void Hover(QPoint point);
    void PointAtNote(const TXc12Comment* note);

    // SheetViewEditing.cpp
    void CreateEditor();
    /// False when the cell is locked.
    bool BeginEditing(const std::optional<QString>& replacement = {}, bool takesFocus = true);
    void CloseEditor();
    void EditorTextChanged();
    void ClearSelection();
    bool Change(const std::function<void()>& change);

    TSheetLayout FLayout;
    TObjectPainter FObjects{FLayout};
    TSheetCursor FCursor{FLayout};
    TScrollAxis FCols;
    TScrollAxis FRows;
    QSize FHeadingSize = {0, 0};
    TCellEditor* FEditor = nullptr;
    std::vector<TColouredReference> FReferences;
    const TXc12Comment* FPointedNote = nullptr;

    std::optional<TGrip> FResizing;
    std::optional<TSelectionUnit> FSelecting;
    QPoint FDragPoint;
    QTimer FDragTimer; ///< Scrolls while a drag rests outside the cells.
    QPoint FWheelRest; ///< What has not yet added up to a line.
};
