#include "controls/sheet/SheetGrid.h"

#include "base/Errors.h"
#include "base/Rounding.h"
#include "controls/sheet/SheetTabs.h"
#include "controls/sheet/view/SheetView.h"
#include "services/ByteSize.h"
#include "services/DlgHelper.h"
#include "services/LocalizedTexts.h"
#include "services/ToolStrip.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollBar>

namespace {

constexpr qsizetype LargestCopy = 128 << 20;

/// The empty lines that the end of a scroll bar shows after the used ones.
constexpr int SpareLines = 2;

/// False when `progress` cancels the work.
bool RunWithProgress(TXLSWorkbook& workbook, const TSheetGrid::TProgress& progress, const std::function<void()>& work) {
    struct TCancelled {};
    workbook.Manager().OnProgress = [&](TXLSProgressType, TXLSProgressState state, double share) {
        if (state != xpsEnd && !progress(Round(share * 100)))
            throw TCancelled();
    };
    const auto forget = qScopeGuard([&] { workbook.Manager().OnProgress = nullptr; });
    try {
        work();
        return true;
    } catch (const TCancelled&) {
        return false;
    }
}

/// Selects the cell that was active when the file was saved.
void RestoreActiveCell(TXLSWorksheet& sheet) {
    const TXc12SheetView& view = sheet.View();
    for (const TXc12Selection& selection : view.Selection)
        if (selection.Pane == view.Pane.ActivePane && ValidCellArea(selection.ActiveCell))
            sheet.SelectedAreas().Init(selection.ActiveCell.Col1, selection.ActiveCell.Row1);
}

/// Whole columns and rows end where the sheet's cells do.
QString TabbedText(const TXLSWorksheet& sheet, TXLSCellArea area) {
    if (area.IsColumn())
        area.Row2 = std::max(sheet.Dimension().Row2, 0);
    if (area.IsRow())
        area.Col2 = std::max(sheet.Dimension().Col2, 0);
    QString text;
    for (int row = area.Row1; row <= area.Row2; ++row) {
        for (int col = area.Col1; col <= area.Col2; ++col) {
            text.append(sheet.GetAsString(col, row)).append(col < area.Col2 ? u"\t" : u"\r\n");
            if (text.size() > LargestCopy)
                throw EError(GetLocalizedString(428).arg(FormatByteSize(LargestCopy)));
        }
    }
    return text;
}

} // namespace

TSheetGrid::TSheetGrid(QWidget* parent)
    : QWidget(parent), FLayout(new QGridLayout(this)), FTabs(new TSheetTabs),
      FHorizontalBar(CreateScrollBar(Qt::Horizontal)), FVerticalBar(CreateScrollBar(Qt::Vertical)) {
    auto* footer = new TToolStrip(this, Qt::TopEdge);
    footer->Row()->setContentsMargins(0, 1, FVerticalBar->sizeHint().width(), 0);
    footer->Row()->setSpacing(8);
    footer->Row()->addWidget(FTabs, 2);
    footer->Row()->addWidget(FHorizontalBar, 1);
    FLayout->setContentsMargins({});
    FLayout->setSpacing(0);
    FLayout->addWidget(FVerticalBar, 0, 1);
    FLayout->addWidget(footer, 1, 0, 1, 2);
    connect(FTabs, &QTabBar::currentChanged, this, &TSheetGrid::ChangeSheet);
    SetWorkbook(std::make_unique<TZEZAridErozoZE5>());
}

// The view must go before its workbook.
TSheetGrid::~TSheetGrid() {
    delete FView;
}

QScrollBar* TSheetGrid::CreateScrollBar(Qt::Orientation side) {
    auto* bar = new QScrollBar(side);
    connect(bar, &QScrollBar::valueChanged, this, [this, side](int line) { FView->ScrollTo(side, line); });
    connect(bar, &QScrollBar::sliderReleased, this, [this, bar] { UpdateScrollBar(*bar); });
    // The bar counts hidden lines too, and would get stuck in front of them.
    connect(bar, &QScrollBar::actionTriggered, this, [this, bar, side] {
        const TScrollAxis& axis = FView->Axis(side);
        const int count = bar->sliderPosition() - bar->value();
        if (!bar->isSliderDown() && std::abs(count) <= bar->pageStep())
            bar->setSliderPosition(axis.Lines().Step(axis.First(), count));
    });
    return bar;
}

void TSheetGrid::Read(const QString& filename, const TProgress& progress) {
    auto workbook = std::make_unique<TZEZAridErozoZE5>();
    if (!RunWithProgress(*workbook, progress, [&] { workbook->Open(filename); }))
        throw EError(GetLocalizedString(832));
    if (filename.endsWith(u".csv", Qt::CaseInsensitive))
        TSheetLayout((*workbook)[0]).WidenColumns();
    SetWorkbook(std::move(workbook));
}

bool TSheetGrid::SaveSheetAs(const QString& filename, const TProgress& progress) {
    const bool saved = RunWithProgress(XLS(), progress, [&] { XLS().SaveSheetAs(CurrSheet().Index(), filename); });
    if (saved)
        FUnsavedSheets.remove(CurrSheet().Index());
    return saved;
}

bool TSheetGrid::HasUnsavedEdits() const {
    return !FUnsavedSheets.isEmpty() || (FView && FView->HasTypedText());
}

void TSheetGrid::SetWorkbook(std::unique_ptr<TZEZAridErozoZE5> workbook) {
    delete std::exchange(FView, nullptr);
    FWorkbook = std::move(workbook);
    FUnsavedSheets.clear();
    for (int index = 0; index < FWorkbook->Count(); ++index)
        RestoreActiveCell(XLS()[index]);
    FTabs->Fill(XLS(), FWorkbook->SelectedTab());
    ShowSheet(FWorkbook->SelectedTab());
}

TXLSWorksheet& TSheetGrid::CurrSheet() const {
    return FView->Sheet();
}

void TSheetGrid::ChangeSheet() {
    if (!FView->EndEditing())
        return FTabs->SetCurrentSheet(CurrSheet().Index());
    FView->StorePosition();
    TSheetView* left = FView;
    ShowSheet(FTabs->CurrentSheet());
    FView->setFocus();
    delete left;
}

void TSheetGrid::ShowSheet(int index) {
    FView = new TSheetView(XLS()[index]);
    connect(FView, &TSheetView::CellChanged, this, &TSheetGrid::CellChanged);
    connect(FView, &TSheetView::EditTextChanged, this, &TSheetGrid::EditTextChanged);
    connect(FView, &TSheetView::EditingClosed, this, &TSheetGrid::EditingClosed);
    connect(FView, &TSheetView::Edited, this, [this, index] { FUnsavedSheets.insert(index); });
    connect(FView, &TSheetView::Scrolled, this, [this] {
        UpdateScrollBar(*FHorizontalBar);
        UpdateScrollBar(*FVerticalBar);
    });
    // Queued, since the view that asks is deleted.
    connect(
        FView, &TSheetView::SheetStepRequested, this,
        [this](int step) { FTabs->setCurrentIndex(FTabs->currentIndex() + step); }, Qt::QueuedConnection);
    FLayout->addWidget(FView, 0, 0);
    FView->show();
    setFocusProxy(FView);
    emit CellChanged(FView->ActiveCell().Col, FView->ActiveCell().Row);
}

// The bar spans the used lines, and always a step more than is scrolled.
void TSheetGrid::UpdateScrollBar(QScrollBar& bar) const {
    if (bar.isSliderDown())
        return;
    const TScrollAxis& axis = FView->Axis(bar.orientation());
    const TSheetAxis& lines = axis.Lines();
    const TXLSCellArea used = FView->Layout().UsedArea();
    const int last = lines.Step(bar.orientation() == Qt::Horizontal ? used.Col2 : used.Row2, SpareLines);
    const QSignalBlocker quiet(bar);
    bar.setRange(axis.Minimum(), std::max(axis.FirstBefore(last), lines.Step(axis.First(), 1)));
    bar.setPageStep(axis.PageLength());
    bar.setValue(axis.First());
}

bool TSheetGrid::HandlesEdit(TEditCommand command) const {
    return (command == TEditCommand::Copy || command == TEditCommand::SelectAll) && !FView->IsEditing();
}

void TSheetGrid::ExecuteEdit(TEditCommand command) {
    if (command == TEditCommand::SelectAll)
        FView->SelectSheet();
    else
        PerformCopy();
}

void TSheetGrid::PerformCopy() {
    try {
        QApplication::clipboard()->setText(TabbedText(CurrSheet(), CurrSheet().SelectedAreas().front()));
    } catch (const std::exception& error) {
        TDlgHelper::CreateErrorDlg(this, QString::fromUtf8(error.what()), GetLocalizedString(9));
    }
}

void TSheetGrid::enterEvent(QEnterEvent*) {
    if (isActiveWindow())
        setFocus();
}

void TSheetGrid::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() == QContextMenuEvent::Mouse && !FView->geometry().contains(event->pos()))
        return;
    auto* menu = new QMenu(this);
    menu->setObjectName("PopupMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(u'&' + GetLocalizedString(27), this, &TSheetGrid::PerformCopy)->setObjectName("PopupItem");
    menu->popup(event->globalPos());
}
