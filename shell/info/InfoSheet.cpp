#include "shell/info/InfoSheet.h"

#include "base/Paths.h"
#include "services/LocalizedTexts.h"
#include "services/WebAddresses.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextLayout>
#include <QToolTip>

namespace {

constexpr int Margin = 12;
constexpr int ColumnGap = 6;
constexpr int RowGap = 4;
constexpr int SmallestLabelColumnEnd = 78;
constexpr int MostLines = 4;
constexpr int LongestText = 1000;
constexpr int ItemsPerRecord = 5;

bool IsDatabaseGroup(const TFileInfoGroup& group) {
    return group.Title == GetLocalizedString(108);
}

bool IsSubheading(const TFileInfoItem& item) {
    return item.TheLabel == u"EXIF Metadata:" || item.TheLabel == GetLocalizedLabel(103);
}

// Lets a label such as "DateTimeOriginal:" or "Major_brand:" break between its words.
QString WithBreaks(QString label) {
    static const QRegularExpression newWord(QStringLiteral("(?<=[a-z])(?=[A-Z])|(?<=_)"));
    constexpr QChar ZeroWidthSpace(0x200B);
    return label.replace(newWord, ZeroWidthSpace);
}

// The last line that is allowed ends in an ellipsis when more would follow.
QStringList Wrap(const QString& text, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) < width)
        return {text};
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid() && lines.size() < MostLines; line = layout.createLine()) {
        line.setLineWidth(width);
        lines << (lines.size() + 1 < MostLines ? text.mid(line.textStart(), line.textLength()).trimmed()
                                               : metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
    }
    layout.endLayout();
    return lines;
}

} // namespace

TInfoSheet::TInfoSheet(const TFileInfo& info) : FInfo(info), FExtension(LowerFileExt(info.FilePath).mid(1)) {
    QFont small = font();
    small.setPointSizeF(std::max(8.0, small.pointSizeF() - 1));
    setFont(small);

    const auto group = std::ranges::find_if(FInfo.FigList, IsDatabaseGroup);
    if (group == FInfo.FigList.end() || !HasWebService())
        return;
    const bool known = !group->FiiList.empty();
    FDatabaseButton = new QPushButton(GetLocalizedString(known ? 116 : 117), this);
    FDatabaseButton->setFocusPolicy(Qt::NoFocus);
    connect(FDatabaseButton, &QPushButton::clicked, this, [this, known] {
        OpenWebPage(this, known ? ExtensionPageAddress : SubmitExtensionAddress, known ? FExtension : QString());
    });
}

QString TInfoSheet::DatabaseSummary(const TFileInfoGroup& group) const {
    const size_t records = group.FiiList.size() / ItemsPerRecord;
    const QString count = records == 0 ? GetLocalizedString(111)
                                       : QString::number(records) + u' ' + GetLocalizedString(records == 1 ? 109 : 110);
    return u'.' + FExtension.toUpper() + " - " + count;
}

QFont TInfoSheet::FontOf(TStyle style) const {
    QFont result = font();
    result.setBold(style == TStyle::Title);
    return result;
}

int TInfoSheet::AddBlock(const QString& text, TStyle style, int left, int right, int top) {
    // A time of day is not parted from its AM or PM, nor a size in brackets from its unit.
    static const QRegularExpression beforeUnit(QStringLiteral(R"((\d:\d\d|\([\d.,]+) (?=\D+$))"));
    const QString plain = text.left(LongestText).remove(QChar(0)).simplified().replace(beforeUnit, "\\1\u00A0");
    const QStringList lines = Wrap(style == TStyle::Label ? WithBreaks(plain) : plain, FontOf(style), right - left);
    const int height = int(lines.size()) * fontMetrics().height();
    FBlocks.push_back({QRect(left, top, right - left, height), style, lines, plain});
    return top + height;
}

int TInfoSheet::LabelColumnEnd(const TFileInfoGroup& group) const {
    int end = SmallestLabelColumnEnd + group.Offset;
    for (const TFileInfoItem& item : group.FiiList) {
        if (!IsSubheading(item))
            end = std::max(end, Margin + fontMetrics().horizontalAdvance(item.TheLabel) + 2);
    }
    return std::min(end, width() / 2);
}

int TInfoSheet::ArrangeGroup(const TFileInfoGroup& group, int top) {
    const int right = width() - Margin + RowGap;
    int y = AddBlock(group.Title, TStyle::Title, Margin, right, top) + RowGap;
    if (IsDatabaseGroup(group))
        y = AddBlock(DatabaseSummary(group), TStyle::Value, Margin, right, y) + RowGap;
    y += RowGap;
    const int labelEnd = LabelColumnEnd(group);
    for (const TFileInfoItem& item : group.FiiList) {
        if (IsSubheading(item)) {
            y = AddBlock(item.TheLabel + u' ' + item.Description, TStyle::Title, Margin, right, y) + RowGap;
        } else if (item.TheLabel.isEmpty() && item.Description.isEmpty()) {
            y += 2 * RowGap;
        } else {
            const int labelBottom = AddBlock(item.TheLabel, TStyle::Label, Margin, labelEnd, y);
            y = std::max(labelBottom, AddBlock(item.Description, TStyle::Value, labelEnd + ColumnGap, right, y));
            y += RowGap;
        }
    }
    if (IsDatabaseGroup(group) && FDatabaseButton) {
        FDatabaseButton->resize(FDatabaseButton->sizeHint() + QSize(2 * Margin, RowGap));
        FDatabaseButton->move((width() - FDatabaseButton->width()) / 2, y);
        y += FDatabaseButton->height() + RowGap;
    }
    return y;
}

void TInfoSheet::Arrange() {
    FBlocks.clear();
    FRules.clear();
    int y = 0;
    for (const TFileInfoGroup& group : FInfo.FigList) {
        if (y > 0)
            FRules.push_back(y);
        y = ArrangeGroup(group, y + Margin) + Margin - RowGap;
    }
    setMinimumHeight(y);
}

void TInfoSheet::resizeEvent(QResizeEvent* event) {
    if (event->size().width() != event->oldSize().width())
        Arrange();
}

void TInfoSheet::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    for (const int y : FRules)
        painter.fillRect(0, y, width(), 1, palette().midlight());
    const int lineHeight = fontMetrics().height();
    for (const TBlock& block : FBlocks) {
        if (!block.Bounds.intersects(event->rect()))
            continue;
        const bool isLabel = block.Style == TStyle::Label;
        painter.setFont(FontOf(block.Style));
        painter.setPen(palette().color(isLabel ? QPalette::PlaceholderText : QPalette::Text));
        QRect line(block.Bounds.topLeft(), QSize(block.Bounds.width(), lineHeight));
        for (const QString& text : block.Lines) {
            painter.drawText(line, (isLabel ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextDontClip, text);
            line.translate(0, lineHeight);
        }
    }
}

bool TInfoSheet::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    for (const TBlock& block : FBlocks) {
        if (block.Lines.size() == MostLines && block.Bounds.contains(help->pos()))
            QToolTip::showText(help->globalPos(), "<p>" + block.FullText.toHtmlEscaped() + "</p>", this, block.Bounds);
    }
    return true;
}
