#include "controls/hex/HexView.h"

#include "base/Errors.h"
#include "base/Log.h"
#include "controls/hex/HexLayout.h"
#include "controls/hex/TextLayout.h"
#include "services/ByteSize.h"
#include "services/DlgHelper.h"
#include "services/LocalizedTexts.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QRegularExpression>

namespace {

constexpr uint64_t LargestCopy = 32 * 1024 * 1024;

} // namespace

void THexView::Open(const QString& path, THexViewMode mode) {
    auto text = std::make_unique<TFileText>(path);
    StopSearch();
    FSearch.reset();
    FText = std::move(text);
    if (mode == THexViewMode::Text)
        SetContent(FText.get(), std::make_unique<TTextLayout>(*FText));
    else
        SetContent(FText.get(), std::make_unique<THexLayout>(*FText));
}

void THexView::SelectAll() {
    if (FText)
        Select({Layout()->RowStart(0), FText->Size()});
}

void THexView::CopyToClipboard(bool asHex) {
    const TByteRange selection = Selection();
    try {
        if (selection.End - selection.Start > LargestCopy)
            throw EError(GetLocalizedString(428).arg(FormatByteSize(LargestCopy)));
        const QByteArray bytes = FText->File().Read(selection.Start, selection.End - selection.Start);
        // Other programs would stop at the first zero.
        QApplication::clipboard()->setText(
            asHex ? QString::fromLatin1(bytes.toHex(' ').toUpper())
                  : DecodeText(AsBytes(bytes), Layout()->ShownCodePage()).replace(QChar(0), u' '));
    } catch (const EError& error) {
        TDlgHelper::CreateErrorDlg(this, error.Message(), GetLocalizedString(9));
    }
}

void THexView::FindFirst(const QString& term) {
    StopSearch();
    FLastMatch.reset();
    if (FText)
        FSearch.emplace(term, *FText);
    viewport()->update();
    FindNext(false);
}

void THexView::FindNext(bool backward) {
    StopSearch();
    if (!FSearch)
        return FinishSearch(std::nullopt);
    const uint64_t from = FLastMatch ? FLastMatch->Start + !backward : Top();
    FSearchThread = std::jthread([this, from, backward](const std::stop_token& stop) {
        std::optional<TByteRange> match;
        try {
            match = backward ? FSearch->FindBackward(from, stop) : FSearch->FindForward(from, stop);
        } catch (const EError& error) {
            qCDebug(Log) << error.Message();
        }
        QMetaObject::invokeMethod(this, [this, match, stop] {
            if (!stop.stop_requested())
                FinishSearch(match);
        });
    });
}

void THexView::StopSearch() {
    FSearchThread = {};
}

void THexView::FinishSearch(std::optional<TByteRange> match) {
    StopSearch();
    if (match) {
        FLastMatch = match;
        Select(*match);
        ScrollIntoView(match->Start);
    }
    emit SearchFinished(match.has_value());
}

std::vector<TByteRange> THexView::Highlights(TByteRange range) const {
    try {
        return FSearch ? FSearch->FindAll(range) : std::vector<TByteRange>();
    } catch (const EError& error) {
        qCDebug(Log) << error.Message();
        return {};
    }
}

bool THexView::HandlesEdit(TEditCommand command) const {
    return command == TEditCommand::Copy || command == TEditCommand::SelectAll;
}

bool THexView::CanEdit(TEditCommand command) const {
    return command == TEditCommand::SelectAll || !Selection().IsEmpty();
}

void THexView::ExecuteEdit(TEditCommand command) {
    if (command == TEditCommand::Copy)
        CopyToClipboard();
    else
        SelectAll();
}

// A link may be wrapped, so it is read from the file and not from the row.
QString THexView::LinkAt(QPoint point) const {
    static const QRegularExpression link(
        QStringLiteral(R"((\b(https?|ftp)://|\bwww\.|\bmailto:)[^\s"'<>\x00-\x1F]*[\w/])"));
    constexpr uint64_t longestLink = 2048;
    const uint64_t offset = FText->CharStart(OffsetAt(point));
    QString around;
    qsizetype position = 0;
    const uint64_t end = std::min(FText->Size(), offset + longestLink);
    for (uint64_t at = FText->CharStart(offset - std::min(offset, longestLink)); at < end;) {
        const auto [code, size] = FText->CharAt(at);
        around += QString::fromUcs4(&code, 1);
        at += size;
        if (at <= offset)
            position = around.size();
    }
    for (const QRegularExpressionMatch& match : link.globalMatch(around)) {
        if (match.capturedStart() <= position && position <= match.capturedEnd())
            return match.captured();
    }
    return {};
}

void THexView::contextMenuEvent(QContextMenuEvent* event) {
    if (!FText || FText->Size() == 0)
        return;
    const QString link = LinkAt(event->pos());
    const uint64_t offset = std::min(OffsetAt(event->pos()), FText->Size() - 1);
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [&](int text, bool enabled, std::function<void()> handler) {
        QAction* item = menu->addAction(GetLocalizedString(text));
        item->setEnabled(enabled);
        connect(item, &QAction::triggered, this, std::move(handler));
    };
    add(27, !Selection().IsEmpty(), [this] { CopyToClipboard(); });
    add(425, !Selection().IsEmpty(), [this] { CopyToClipboard(true); });
    add(426, !link.isEmpty(), [link] { QApplication::clipboard()->setText(link); });
    menu->addSeparator();
    add(427, true, [this, offset] { Select(Layout()->LineAt(offset)); });
    add(29, true, [this] { SelectAll(); });
    menu->popup(event->globalPos());
}
