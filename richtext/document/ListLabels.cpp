#include "richtext/document/ListLabels.h"

#include "richtext/document/RichDocument.h"
#include "richtext/document/TextFormats.h"
#include "richtext/model/Lists.h"
#include "richtext/model/Picture.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QTextCursor>
#include <QTextDocument>

namespace {

bool IsLabel(const QTextFragment& fragment) {
    return fragment.charFormat().boolProperty(TextProperty::IsListLabel);
}

/// The label text of a block, wherever edits have left it, as the selections of cursors.
std::vector<QTextCursor> LabelPieces(const QTextBlock& block) {
    std::vector<QTextCursor> pieces;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (!IsLabel(it.fragment()))
            continue;
        QTextCursor& piece = pieces.emplace_back(block);
        piece.setPosition(it.fragment().position());
        piece.setPosition(it.fragment().position() + it.fragment().length(), QTextCursor::KeepAnchor);
    }
    return pieces;
}

/// The size in pixels of a picture that stands for a label in `font`: as high as its capitals, so that its line keeps
/// its height.
QSizeF PictureLabelSize(const QFont& font, const TStoryPicture& picture) {
    const double height = QFontMetricsF(font, TRichDocument::LayoutDevice()).capHeight() / DeviceUnitsPerPixel;
    const QSize own = picture.PixelSize();
    return {own.isEmpty() ? height : height * own.width() / own.height(), height};
}

} // namespace

std::pair<QPainterPath, double> SignOutline(QFont font, const QString& sign, double height) {
    constexpr int Em = 1000;
    font.setPixelSize(Em);
    QPainterPath outline;
    outline.addText(0, 0, font, sign);
    const QRectF ink = outline.boundingRect();
    if (ink.isEmpty())
        return {{}, 0};
    const double scale = height * Em / ink.height();
    const QTransform toEms = QTransform::fromScale(1.0 / Em, 1.0 / Em)
                                 .translate(0, ink.center().y())
                                 .scale(scale, scale)
                                 .translate(0, -ink.center().y());
    return {toEms.map(outline), QFontMetricsF(font).horizontalAdvance(sign) * scale / Em};
}

QString ShownLabel(const QString& label, const TListLevel& level) {
    if ((!level.Picture && level.SignHeight <= 0) || label.isEmpty())
        return label;
    return QString(QChar::ObjectReplacementCharacter) + label.back();
}

void InsertLabel(QTextCursor& cursor, const QString& label, const QTextCharFormat& format, const TListLevel& level) {
    if ((!level.Picture && level.SignHeight <= 0) || label.isEmpty())
        return cursor.insertText(label, format);
    QTextCharFormat picture = format;
    picture.setObjectType(QTextFormat::ImageObject);
    const QFont font = format.font().resolve(cursor.document()->defaultFont());
    QSizeF size;
    if (level.Picture) {
        picture.setProperty(TextProperty::Picture, QVariant::fromValue(level.Picture));
        size = PictureLabelSize(font, *level.Picture);
    } else {
        // The sign is drawn in a box no higher than the text above the baseline, so that the line keeps its height
        // however far the sign or the face that holds it reaches.
        picture.setProperty(TextProperty::LabelSign, QVariantList({level.Pattern, level.SignHeight}));
        const QFontMetricsF metrics(font, TRichDocument::LayoutDevice());
        const double em = font.pointSizeF() * TwipsPerPoint / TRichDocument::TwipsPerLayoutUnit;
        size = QSizeF(SignOutline(font, level.Pattern, level.SignHeight).second * em, metrics.ascent()) /
               DeviceUnitsPerPixel;
    }
    picture.setProperty(QTextFormat::ImageWidth, size.width());
    picture.setProperty(QTextFormat::ImageHeight, size.height());
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), picture);
    cursor.insertText(label.right(1), format);
}

int LabelLength(const QTextBlock& block) {
    int length = 0;
    for (auto it = block.begin(); !it.atEnd() && IsLabel(it.fragment()); ++it)
        length += it.fragment().length();
    return length;
}

void UpdateListLabels(QTextDocument& document) {
    const QList<QTextFormat> formats = document.allFormats();
    if (std::ranges::none_of(formats, [](const QTextFormat& format) { return format.hasProperty(TextProperty::List); }))
        return;
    TListCounter counter;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const TParaStyle style = ToStyle(block.blockFormat());
        const TListLevel* level =
            style.List ? &style.List->Levels[std::clamp(style.ListLevel, 0, ListLevelCount - 1)] : nullptr;
        const QString label = level ? ShownLabel(counter.Next(style.List, style.ListLevel), *level) : QString();
        std::vector<QTextCursor> pieces = LabelPieces(block);
        QString present;
        for (const QTextCursor& piece : pieces)
            present += piece.selectedText();
        if (present == label && LabelLength(block) == label.size())
            continue;
        // A label that only gets a new number keeps its look.
        TCharStyle look =
            ToStyle((pieces.empty() ? QTextCursor(block) : pieces.front()).charFormat(), document.defaultFont());
        if (pieces.empty() && level)
            look = level->LookOver(look);
        for (QTextCursor& piece : pieces)
            piece.removeSelectedText();
        const QTextCharFormat format = LabelFormat(look);
        if (!level)
            continue;
        QTextCursor start(block);
        InsertLabel(start, label, format, *level);
        AlignLabel(block, *level, label, format);
    }
}

void AlignLabel(const QTextBlock& block, const TListLevel& level, const QString& label, const QTextCharFormat& format) {
    QTextBlockFormat paragraph = block.blockFormat();
    const double had = paragraph.doubleProperty(TextProperty::LabelShift);
    double shift = 0;
    if (level.Alignment != TLabelAlignment::Left) {
        // The tab or blank after the label is no part of it.
        QString shown = label;
        while (!shown.isEmpty() && shown.back().isSpace())
            shown.chop(1);
        const QFont font = format.font().resolve(block.document()->defaultFont());
        const double width = level.Picture
                                 ? PictureLabelSize(font, *level.Picture).width() * DeviceUnitsPerPixel
                                 : QFontMetricsF(font, TRichDocument::LayoutDevice()).horizontalAdvance(shown);
        shift = width / (level.Alignment == TLabelAlignment::Center ? 2 : 1);
    }
    if (shift == had)
        return;
    paragraph.setTextIndent(paragraph.textIndent() - (shift - had));
    // Qt measures tab stops from the start of the line.
    QList<QTextOption::Tab> tabs = paragraph.tabPositions();
    for (QTextOption::Tab& tab : tabs)
        tab.position += (shift - had) / DeviceUnitsPerPixel;
    paragraph.setTabPositions(tabs);
    if (shift > 0)
        paragraph.setProperty(TextProperty::LabelShift, shift);
    else
        paragraph.clearProperty(TextProperty::LabelShift);
    QTextCursor(block).setBlockFormat(paragraph);
}
