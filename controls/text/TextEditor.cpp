#include "controls/text/TextEditor.h"

#include "base/Errors.h"
#include "base/Log.h"
#include "richtext/document/ListLabels.h"
#include "richtext/document/PlainTextInserter.h"
#include "richtext/document/StoryExtractor.h"
#include "richtext/document/StoryInserter.h"
#include "richtext/document/TextFormats.h"
#include "richtext/html/HtmlImport.h"
#include "richtext/html/HtmlWriter.h"
#include "richtext/model/Picture.h"
#include "richtext/rtf/RtfReader.h"
#include "richtext/rtf/RtfWriter.h"

#include <QBuffer>
#include <QMimeData>
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>

namespace {

const QString RtfType = QStringLiteral("text/rtf");
constexpr int ListHang = 360;
constexpr int ListIndent = 720;

TStory PictureStory(const QImage& image) {
    QBuffer png;
    image.save(&png, "png");
    TParagraph paragraph;
    paragraph.AddPicture(std::make_shared<TStoryPicture>(png.data()), {}, {});
    return {paragraph};
}

void LeaveList(TParaStyle& style) {
    style.List = nullptr;
    style.LeftIndent = style.FirstIndent = style.ListLevel = 0;
}

} // namespace

TTextEditor::~TTextEditor() {
    if (FDocument)
        FDocument->ForgetCursor(FCursor);
}

void TTextEditor::SetDocument(TRichDocument& document) {
    if (FDocument)
        FDocument->ForgetCursor(FCursor);
    FDocument = &document;
    document.KeepCursor(FCursor);
    SetCursor(QTextCursor(&document));
}

void TTextEditor::SetCursor(const QTextCursor& cursor) {
    FCursor = cursor;
    LeaveLabel();
    emit CursorChanged();
}

void TTextEditor::LeaveLabel() {
    const int label = LabelLength(FCursor.block());
    if (FCursor.positionInBlock() < label && !FCursor.hasSelection())
        FCursor.setPosition(FCursor.block().position() + label);
}

bool TTextEditor::IsAtListItemStart() const {
    return !FCursor.hasSelection() && FCursor.positionInBlock() == LabelLength(FCursor.block()) && ParaStyle().List;
}

void TTextEditor::Move(QTextCursor::MoveOperation operation, QTextCursor::MoveMode mode) {
    const bool goesBack = operation == QTextCursor::PreviousCharacter || operation == QTextCursor::PreviousWord;
    QTextCursor cursor = FCursor;
    if (mode == QTextCursor::MoveAnchor && cursor.hasSelection() &&
        (operation == QTextCursor::PreviousCharacter || operation == QTextCursor::NextCharacter)) {
        cursor.setPosition(goesBack ? cursor.selectionStart() : cursor.selectionEnd());
    } else {
        if (goesBack && IsAtListItemStart())
            cursor.movePosition(QTextCursor::StartOfBlock, mode);
        cursor.movePosition(operation, mode);
    }
    SetCursor(cursor);
}

void TTextEditor::SelectAll() {
    QTextCursor cursor(FDocument);
    cursor.select(QTextCursor::Document);
    SetCursor(cursor);
}

bool TTextEditor::Find(const QString& text, bool backward) {
    if (text.isEmpty())
        return false;
    // The text as the user sees it: a paragraph that goes on in the next block is one.
    QString content;
    std::vector<int> positions;
    content.reserve(FDocument->characterCount());
    positions.reserve(FDocument->characterCount());
    for (QTextBlock block = FDocument->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().boolProperty(TextProperty::JoinsPrevious) && !content.isEmpty()) {
            content.chop(1);
            positions.pop_back();
        }
        const QString line = block.text();
        // Deleted text that is shown struck through is no part of the text, nor is the room that raised or lowered
        // text makes on its line.
        std::vector<bool> isDeleted(line.size());
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().intProperty(TextProperty::Revision) == int(TRevision::Deleted) ||
                it.fragment().charFormat().hasProperty(TextProperty::LineRoom))
                std::fill_n(isDeleted.begin() + (it.fragment().position() - block.position()), it.fragment().length(),
                            true);
        for (int i = 0; i <= line.size(); ++i) {
            if (i < line.size() && isDeleted[i])
                continue;
            const QChar letter = i < line.size() ? line[i] : QChar(QChar::ParagraphSeparator);
            content.append(letter == QChar::Nbsp ? QChar(' ') : letter);
            positions.push_back(block.position() + i);
        }
    }
    const auto indexOf = [&](int position) {
        return int(std::ranges::lower_bound(positions, position) - positions.begin());
    };
    const auto found = [&](qsizetype index) {
        QTextCursor cursor(FDocument);
        cursor.setPosition(positions[index]);
        cursor.setPosition(positions[index + text.size() - 1] + 1, QTextCursor::KeepAnchor);
        SetCursor(cursor);
        return true;
    };
    if (backward) {
        const int from = indexOf(FCursor.selectionStart()) - 1;
        qsizetype index = from < 0 ? -1 : content.lastIndexOf(text, from, Qt::CaseInsensitive);
        if (index < 0)
            index = content.lastIndexOf(text, -1, Qt::CaseInsensitive);
        return index >= 0 && found(index);
    }
    qsizetype index = content.indexOf(text, indexOf(FCursor.selectionEnd()), Qt::CaseInsensitive);
    if (index < 0)
        index = content.indexOf(text, 0, Qt::CaseInsensitive);
    return index >= 0 && found(index);
}

void TTextEditor::Edit(const std::function<void()>& change) {
    FDocument->PrepareEdit();
    FCursor.beginEditBlock();
    try {
        change();
    } catch (const EError& error) {
        qCDebug(Log) << "An edit failed:" << error.Message();
    }
    UpdateListLabels(*FDocument);
    FCursor.endEditBlock();
    FinishEdit();
}

void TTextEditor::FinishEdit() {
    LeaveLabel();
    emit Edited();
    emit CursorChanged();
}

QTextCharFormat TTextEditor::TypingFormat() const {
    QTextCharFormat format = FCursor.charFormat();
    const bool isPlain = !format.isTableCellFormat() && !format.isImageFormat() && !format.isAnchor() &&
                         !format.hasProperty(TextProperty::IsListLabel);
    if (isPlain)
        return format;
    TCharStyle style = CharStyle();
    style.Link.clear();
    return ToFormat(style);
}

void TTextEditor::Type(const QString& text) {
    FDocument->PrepareEdit();
    if (FCursor.hasSelection())
        return Edit([&] { FCursor.insertText(text, TypingFormat()); });
    // Outside an edit block, the letters of a word are undone together.
    FCursor.insertText(text, TypingFormat());
    FinishEdit();
}

void TTextEditor::InsertParagraph() {
    if (IsAtListItemStart() && FCursor.atBlockEnd())
        return ChangeParagraphs(LeaveList);
    Edit([&] {
        QTextBlockFormat format = FCursor.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
        format.clearProperty(TextProperty::StartsSection);
        format.clearProperty(TextProperty::JoinsPrevious);
        FCursor.insertBlock(format, TypingFormat());
    });
}

void TTextEditor::Delete(QTextCursor::MoveOperation operation) {
    const bool goesBack = operation == QTextCursor::PreviousCharacter || operation == QTextCursor::PreviousWord;
    if (goesBack && IsAtListItemStart())
        return ChangeParagraphs(LeaveList);
    FDocument->PrepareEdit();
    const int revision = FDocument->revision();
    const auto remove = [&] {
        if (!FCursor.hasSelection() && (operation == QTextCursor::PreviousWord || operation == QTextCursor::NextWord)) {
            // A word never reaches into another paragraph, which might be a cell.
            if (!(goesBack ? FCursor.atBlockStart() : FCursor.atBlockEnd()))
                FCursor.movePosition(operation, QTextCursor::KeepAnchor);
        }
        goesBack ? FCursor.deletePreviousChar() : FCursor.deleteChar();
    };
    if (FCursor.hasSelection() || FCursor.atBlockEnd() || FCursor.atBlockStart() || ParaStyle().List)
        return Edit(remove);
    remove();
    if (FDocument->revision() != revision)
        FinishEdit();
}

void TTextEditor::Tab(bool backward) {
    if (FCursor.currentTable()) {
        Move(backward ? QTextCursor::PreviousCell : QTextCursor::NextCell, QTextCursor::MoveAnchor);
    } else if (IsAtListItemStart()) {
        ChangeParagraphs([&](TParaStyle& style) {
            const int level = std::clamp(style.ListLevel + (backward ? -1 : 1), 0, ListLevelCount - 1);
            style.LeftIndent += (level - style.ListLevel) * ListIndent;
            style.ListLevel = level;
        });
    } else if (!backward) {
        Type(QStringLiteral("\t"));
    }
}

std::unique_ptr<QMimeData> TTextEditor::SelectionData() const {
    const TDocumentModel model = {{}, ExtractStory(*FDocument, FCursor.selectionStart(), FCursor.selectionEnd())};
    auto data = std::make_unique<QMimeData>();
    data->setText(StoryText(model.Body));
    data->setData(RtfType, WriteRtf(model));
    data->setData(QStringLiteral("text/html"), WriteHtml(model));
    return data;
}

bool TTextEditor::CanInsert(const QMimeData* data) {
    return data && (data->hasFormat(RtfType) || data->hasHtml() || data->hasText() || data->hasImage());
}

void TTextEditor::Insert(const QMimeData& data) {
    Edit([&] {
        const QTextCharFormat format = TypingFormat();
        FCursor.removeSelectedText();
        const int from = FCursor.position();
        const double inset = FCursor.blockFormat().doubleProperty(TextProperty::SectionInset);
        if (const QByteArray rtf = data.data(RtfType); IsRtf(AsBytes(rtf)))
            InsertStory(FCursor, ReadRtf(AsBytes(rtf)).Body);
        else if (data.hasImage() && !data.hasText())
            InsertStory(FCursor, PictureStory(data.imageData().value<QImage>()));
        else if (data.hasHtml())
            InsertHtml(FCursor, data.html());
        else
            InsertPlainText(FCursor, data.text(), format);
        // What is inserted into a narrower section keeps to its width, as its paragraphs do.
        for (QTextBlock block = FDocument->findBlock(from);
             inset > 0 && block.isValid() && block.position() <= FCursor.position(); block = block.next())
            if (QTextBlockFormat kept = block.blockFormat();
                !kept.hasProperty(TextProperty::SectionInset) &&
                QTextCursor(block).currentFrame() == FDocument->rootFrame()) {
                kept.setRightMargin(kept.rightMargin() + inset);
                kept.setProperty(TextProperty::SectionInset, inset);
                QTextCursor(block).setBlockFormat(kept);
            }
    });
}

void TTextEditor::Undo() {
    FDocument->undo(&FCursor);
    FinishEdit();
}

void TTextEditor::Redo() {
    if (!FDocument->isRedoAvailable())
        return;
    FDocument->redo(&FCursor);
    FinishEdit();
}

TCharStyle TTextEditor::CharStyle() const {
    QTextCursor cursor = FCursor;
    // The format of a position is that of the character before it.
    if (cursor.hasSelection())
        cursor.setPosition(cursor.selectionStart() + 1);
    return ToStyle(cursor.charFormat(), FDocument->defaultFont());
}

TParaStyle TTextEditor::ParaStyle() const {
    return ToStyle(FCursor.blockFormat());
}

void TTextEditor::MergeCharFormat(const QTextCharFormat& format) {
    if (FCursor.hasSelection())
        return Edit([&] { FCursor.mergeCharFormat(format); });
    FCursor.mergeCharFormat(format);
    emit CursorChanged();
}

void TTextEditor::Toggle(bool TCharStyle::*flag) {
    const bool on = !(CharStyle().*flag);
    QTextCharFormat format;
    if (flag == &TCharStyle::Bold)
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    else if (flag == &TCharStyle::Italic)
        format.setFontItalic(on);
    else
        format.setFontUnderline(on);
    MergeCharFormat(format);
}

void TTextEditor::ChangeParagraphs(const std::function<void(TParaStyle&)>& change) {
    Edit([&] {
        QTextBlock block = FDocument->findBlock(FCursor.selectionStart());
        for (; block.isValid() && block.position() <= FCursor.selectionEnd(); block = block.next()) {
            const QTextBlockFormat old = block.blockFormat();
            TParaStyle style = ToStyle(old);
            change(style);
            if (QTextList* htmlList = block.textList(); htmlList && style.List)
                htmlList->remove(block);
            QTextBlockFormat format = ToFormat(style);
            for (const int kept : {int(TextProperty::JoinsPrevious), int(QTextFormat::BlockIndent)})
                if (old.hasProperty(kept))
                    format.setProperty(kept, old.property(kept));
            // The room that the layout keeps at the right of a narrower section stays.
            for (const int room : {int(TextProperty::SectionInset), int(TextProperty::EndRoom)})
                if (const double inset = old.doubleProperty(room); inset > 0) {
                    format.setRightMargin(format.rightMargin() + inset);
                    format.setProperty(room, inset);
                }
            QTextCursor(block).setBlockFormat(format);
        }
    });
}

bool TTextEditor::IsInList(TNumberFormat format) const {
    const TParaStyle style = ParaStyle();
    return style.List &&
           (style.List->Levels[style.ListLevel].Format == TNumberFormat::Bullet) == (format == TNumberFormat::Bullet);
}

void TTextEditor::ToggleList(TNumberFormat format) {
    if (IsInList(format))
        return ChangeParagraphs(LeaveList);
    ChangeParagraphs([list = TStoryList::Uniform(format)](TParaStyle& style) {
        style.List = list;
        style.LeftIndent = (style.ListLevel + 1) * ListIndent;
        style.FirstIndent = -ListHang;
    });
}
