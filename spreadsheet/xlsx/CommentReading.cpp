#include "spreadsheet/ooxml/XpgSimpleDOM.h"
#include "spreadsheet/ooxml/sml/RichText.h"
#include "spreadsheet/xlsx/ReadSteps.h"

namespace Xlsx {

namespace {

TXc12Comment ConvertComment(const Sml::TCT_Comment& read, const QStringList& authors, TXc12DataStyleSheet& styles) {
    TRichText rich = RstToFontRuns(read.Text, styles);
    return {.Col = read.Ref->Col,
            .Row = read.Ref->Row,
            .Text = rich.Text,
            .FontRuns = std::move(rich.Runs),
            .Author = authors.value(read.AuthorId),
            .GUID = read.Guid};
}

/// Eight numbers: column, offset, row and offset of two corners. Anything else leaves the box unplaced.
void PlaceBox(const QString& anchor, TXc12Comment& comment) {
    constexpr int MaxOffset = 0xFFFF;
    constexpr std::pair<int TXc12Comment::*, int> Numbers[] = {
        {&TXc12Comment::Col1, XLSMaxCol}, {&TXc12Comment::Col1Offs, MaxOffset},
        {&TXc12Comment::Row1, XLSMaxRow}, {&TXc12Comment::Row1Offs, MaxOffset},
        {&TXc12Comment::Col2, XLSMaxCol}, {&TXc12Comment::Col2Offs, MaxOffset},
        {&TXc12Comment::Row2, XLSMaxRow}, {&TXc12Comment::Row2Offs, MaxOffset},
    };
    TXc12Comment placed = comment;
    int position = 0;
    for (const auto& [member, largest] : Numbers) {
        bool isNumber = false;
        placed.*member = std::clamp(anchor.section(u',', position, position).toInt(&isNumber), 0, largest);
        if (!isNumber)
            return;
        ++position;
    }
    comment = std::move(placed);
}

/// "#ffffe1" or "#ffc", perhaps followed by a palette index.
std::optional<uint32_t> ParseFillColor(const QString& text) {
    QString digits = text.section(u' ', 0, 0).mid(1);
    if (digits.size() == 3)
        digits = QString(2, digits[0]) + QString(2, digits[1]) + QString(2, digits[2]);
    bool isNumber = false;
    const uint32_t rgb = digits.toUInt(&isNumber, 16);
    return text.startsWith(u'#') && digits.size() == 6 && isNumber ? std::optional(rgb) : std::nullopt;
}

/// -1 when the shape names no such column or row.
int Position(const TXpgDOMNode& shape, QStringView path) {
    bool isNumber = false;
    const int position = shape.GetContent(path).toInt(&isNumber);
    return isNumber ? position : -1;
}

void ApplyShapes(const TXpgSimpleDOM& vml, TXc12Comments& comments) {
    std::map<std::pair<int, int>, TXc12Comment*> byCell;
    for (TXc12Comment& comment : comments)
        byCell.try_emplace({comment.Col, comment.Row}, &comment);
    for (const TXpgDOMNode* shape : vml.Root.Items().front()->FindAll(u"v:shape")) {
        const auto found =
            byCell.find({Position(*shape, u"x:ClientData/x:Column"), Position(*shape, u"x:ClientData/x:Row")});
        if (found == byCell.end())
            continue;
        TXc12Comment& comment = *found->second;
        comment.Color = ParseFillColor(shape->Attributes.FindValue(u"fillcolor")).value_or(comment.Color);
        comment.AutoVisible = shape->Find(u"x:ClientData/x:Visible") != nullptr;
        PlaceBox(shape->GetContent(u"x:ClientData/x:Anchor"), comment);
    }
}

} // namespace

void LoadComments(TLoad& load, const TOPCItem& sheetPart, const TOPCItem* vmlDrawing, TXc12Comments& comments) {
    Sml::TCT_Comments read;
    load.Package.ReadPart(load.Package.ItemOpenRead(sheetPart, u"comments"), read, "comments");
    comments.Authors = read.Authors;
    for (const Sml::TCT_Comment& comment : read.CommentList)
        if (comment.Ref)
            comments.push_back(ConvertComment(comment, read.Authors, load.Manager.StyleSheet));
    if (comments.empty() || !load.Package.Checkout(vmlDrawing))
        return;
    // The captions of buttons hold an unclosed <br>, so VML is often malformed. The shapes before it still count.
    TXpgSimpleDOM vml;
    IgnoreDamage([&] { vml.LoadFromStream(TXmlTokenizer(load.Package.ItemOpenStream(*vmlDrawing))); });
    if (!vml.Empty())
        ApplyShapes(vml, comments);
}

} // namespace Xlsx
