#pragma once

#include "controls/hex/RowView.h"
#include "controls/hex/TermSearch.h"
#include "services/EditTarget.h"

#include <thread>

enum class THexViewMode { Hex, Text };

/// Shows a file of any size as a hex dump or as wrapped text, with copying and searching.
class THexView : public TRowView, public IEditTarget {
    Q_OBJECT

public:
    using TRowView::TRowView;

    /// Throws EFileError.
    void Open(const QString& path, THexViewMode mode);

    void SelectAll();
    void CopyToClipboard(bool asHex = false);

    /// Both search in the background and end with SearchFinished, unless a new search or StopSearch comes first. A
    /// match is selected, and the others on the screen are highlighted. FindFirst starts at the top of the screen.
    void FindFirst(const QString& term);
    void FindNext(bool backward);
    void StopSearch();

    bool IsSearching() const { return FSearchThread.joinable(); }
    bool HasMatch() const { return FLastMatch.has_value(); }

    bool HandlesEdit(TEditCommand command) const override;
    bool CanEdit(TEditCommand command) const override;
    void ExecuteEdit(TEditCommand command) override;

signals:
    void SearchFinished(bool found);

protected:
    std::vector<TByteRange> Highlights(TByteRange range) const override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString LinkAt(QPoint point) const;
    void FinishSearch(std::optional<TByteRange> match);

    std::unique_ptr<TFileText> FText;
    std::optional<TTermSearch> FSearch;
    std::optional<TByteRange> FLastMatch;
    std::jthread FSearchThread; ///< Last, so that it ends before what it reads.
};
