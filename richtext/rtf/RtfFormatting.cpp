#include "richtext/rtf/RtfFormatting.h"

namespace {

template <class TValue> using TWords = std::unordered_map<std::string_view, TValue>;

const TWords<bool TCharStyle::*> Switches = {
    {"b", &TCharStyle::Bold},         {"i", &TCharStyle::Italic},         {"strike", &TCharStyle::Strike},
    {"striked", &TCharStyle::Strike}, {"caps", &TCharStyle::Caps},        {"scaps", &TCharStyle::SmallCaps},
    {"v", &TCharStyle::Hidden},       {"deleted", &TCharStyle::Hidden},   {"ul", &TCharStyle::Underline},
    {"uld", &TCharStyle::Underline},  {"uldb", &TCharStyle::Underline},   {"ulw", &TCharStyle::Underline},
    {"ulth", &TCharStyle::Underline}, {"uldash", &TCharStyle::Underline}, {"ulwave", &TCharStyle::Underline}};
const TWords<TScript> Scripts = {{"super", TScript::Super},
                                 {"up", TScript::Super},
                                 {"sub", TScript::Sub},
                                 {"dn", TScript::Sub},
                                 {"nosupersub", TScript::Normal}};
const TWords<QColor TCharStyle::*> Colors = {{"cf", &TCharStyle::Color},
                                             {"cb", &TCharStyle::Background},
                                             {"chcbpat", &TCharStyle::Background},
                                             {"highlight", &TCharStyle::Background}};
const TWords<int TParaStyle::*> Measures = {{"li", &TParaStyle::LeftIndent},  {"ri", &TParaStyle::RightIndent},
                                            {"fi", &TParaStyle::FirstIndent}, {"sb", &TParaStyle::SpaceBefore},
                                            {"sa", &TParaStyle::SpaceAfter},  {"ilvl", &TParaStyle::ListLevel}};
const TWords<TAlignment> Alignments = {{"ql", TAlignment::Left},
                                       {"qc", TAlignment::Center},
                                       {"qr", TAlignment::Right},
                                       {"qj", TAlignment::Justify},
                                       {"qd", TAlignment::Justify}};
const TWords<TTabKind> TabKinds = {{"tqc", TTabKind::Center}, {"tqr", TTabKind::Right}, {"tqdec", TTabKind::Decimal}};
const TWords<TTabLeader> TabLeaders = {{"tldot", TTabLeader::Dots},        {"tlhyph", TTabLeader::Hyphens},
                                       {"tlul", TTabLeader::Line},         {"tlth", TTabLeader::HeavyLine},
                                       {"tlmdot", TTabLeader::MiddleDots}, {"tleq", TTabLeader::Line}};
const TWords<TSide> Sides = {{"clbrdrt", TopSide},   {"clbrdrl", LeftSide},  {"clbrdrb", BottomSide},
                             {"clbrdrr", RightSide}, {"trbrdrt", SideCount}, {"trbrdrl", SideCount},
                             {"trbrdrb", SideCount}, {"trbrdrr", SideCount}, {"cldglu", SideCount},
                             {"cldgll", SideCount}};
const TWords<void (QMargins::*)(int)> Margins = {{"margl", &QMargins::setLeft},     {"margt", &QMargins::setTop},
                                                 {"margr", &QMargins::setRight},    {"margb", &QMargins::setBottom},
                                                 {"marglsxn", &QMargins::setLeft},  {"margtsxn", &QMargins::setTop},
                                                 {"margrsxn", &QMargins::setRight}, {"margbsxn", &QMargins::setBottom}};

const TWords<TBoxPlace::TFrom> AcrossAnchors = {
    {"tphcol", TBoxPlace::TFrom::Anchor}, {"tphmrg", TBoxPlace::TFrom::Margin}, {"tphpg", TBoxPlace::TFrom::Page}};
const TWords<TBoxPlace::TFrom> DownAnchors = {
    {"tpvpara", TBoxPlace::TFrom::Anchor}, {"tpvmrg", TBoxPlace::TFrom::Margin}, {"tpvpg", TBoxPlace::TFrom::Page}};

/// A word that places a table across or down: at an offset, or aligned; inside and outside as on odd pages.
struct TTablePosition {
    bool IsAcross;
    bool HasOffset;
    Qt::Alignment Alignment;
};
const TWords<TTablePosition> TablePositions = {{"tposx", {true, true, {}}},
                                               {"tposnegx", {true, true, {}}},
                                               {"tposxl", {true, false, {}}},
                                               {"tposxi", {true, false, {}}},
                                               {"tposxc", {true, false, Qt::AlignHCenter}},
                                               {"tposxr", {true, false, Qt::AlignRight}},
                                               {"tposxo", {true, false, Qt::AlignRight}},
                                               {"tposy", {false, true, {}}},
                                               {"tposnegy", {false, true, {}}},
                                               {"tposyt", {false, false, {}}},
                                               {"tposyin", {false, false, {}}},
                                               {"tposyil", {false, false, {}}},
                                               {"tposyc", {false, false, Qt::AlignVCenter}},
                                               {"tposyb", {false, false, Qt::AlignBottom}},
                                               {"tposyout", {false, false, Qt::AlignBottom}}};

template <class TValue> const TValue* Find(const TWords<TValue>& words, const TRtfToken& word) {
    const auto found = words.find(word.Text);
    return found == words.end() ? nullptr : &found->second;
}

bool ApplyCharWord(const TRtfToken& word, const TRtfTables& tables, TCharStyle& style) {
    if (const auto* flag = Find(Switches, word))
        style.** flag = word.IsOn();
    else if (const TScript* script = Find(Scripts, word))
        style.Script = word.IsOn() ? *script : TScript::Normal;
    else if (const auto* color = Find(Colors, word))
        style.** color = word.Value == 0 && word.Text != "cf" ? QColor() : tables.Color(word.Value);
    else if (word.Text == "fs" && word.Value > 0)
        style.HalfPoints = word.Value;
    else if (word.Text == "expndtw")
        style.Spacing = word.Value;
    else if (word.Text == "afs" && word.Value > 0)
        style.Complex.HalfPoints = word.Value;
    else if (word.Text == "ab")
        style.Complex.Bold = word.IsOn();
    else if (word.Text == "ai")
        style.Complex.Italic = word.IsOn();
    else if (word.Text == "rtlch" || word.Text == "ltrch")
        style.Complex.IsOn = word.Text == "rtlch";
    else if (word.Text == "ulnone")
        style.Underline = false;
    else
        return false;
    return true;
}

bool ApplyParaWord(const TRtfToken& word, const TRtfTables& tables, TParaStyle& style) {
    const int length = std::clamp(word.Value, -MaxLength, MaxLength);
    if (const auto* measure = Find(Measures, word)) {
        style.** measure = length;
    } else if (const TAlignment* alignment = Find(Alignments, word)) {
        style.Alignment = *alignment;
    } else if (word.Text == "sl") {
        style.LineRule = length < 0 ? TLineRule::Exact : length > 0 ? TLineRule::AtLeast : TLineRule::Multiple;
        style.LineSpacing = length == 0 ? SingleLineSpacing : std::abs(length);
    } else if (word.Text == "slmult" && word.Value == 1) {
        style.LineRule = TLineRule::Multiple;
    } else if (word.Text == "pagebb") {
        style.PageBreakBefore = word.IsOn();
    } else if (word.Text == "s") {
        style.NamedStyle = word.Value;
    } else if (word.Text == "contextualspace") {
        style.ContextualSpacing = true;
    } else if (word.Text == "rtlpar") {
        style.RightToLeft = true;
    } else if (word.Text == "brdrb") {
        style.RuleBelow = true;
    } else if (word.Text == "cbpat") {
        style.Background = tables.Color(word.Value);
    } else if (word.Text == "outlinelevel") {
        style.SetOutlineLevel(word.Value);
    } else if (word.Text == "ls") {
        style.List = tables.List(word.Value);
    } else {
        return false;
    }
    return true;
}

} // namespace

void TRtfState::SetFont(int number, const TRtfTables& tables) {
    if (const TRtfTables::TFont* font = tables.Font(number)) {
        Char.Font = font->Name;
        FontCodePage = font->CodePage;
    }
}

bool TRtfState::Apply(const TRtfToken& word, const TRtfTables& tables) {
    if (word.Text == "f") {
        SetFont(word.Value, tables);
    } else if (word.Text == "pard") {
        Para = {};
        TableDepth = 0;
    } else if (word.Text == "intbl") {
        TableDepth = std::max(TableDepth, 1);
    } else if (word.Text == "itap") {
        TableDepth = word.Value;
    } else if (word.Text == "uc") {
        SubstituteCount = std::max(word.Value, 0);
    } else if (const TTabKind* kind = Find(TabKinds, word)) {
        NextTabKind = *kind;
    } else if (const TTabLeader* leader = Find(TabLeaders, word)) {
        NextTabLeader = *leader;
    } else if (word.Text == "tx") {
        Para.SetTab(
            {word.Value, std::exchange(NextTabKind, TTabKind::Left), std::exchange(NextTabLeader, TTabLeader::None)});
    } else {
        return ApplyCharWord(word, tables, Char) || ApplyParaWord(word, tables, Para);
    }
    return true;
}

bool TRtfRow::ApplyBorder(const TRtfToken& word, const TRtfTables& tables) {
    if (const TSide* side = Find(Sides, word)) {
        FSide = *side;
        return true;
    }
    if (FSide == SideCount || !word.Text.starts_with("brdr"))
        return false;
    TStoryBorder& border = FCell.Cell.Borders[FSide];
    border.IsOwn = true;
    if (word.Text == "brdrcf")
        border.Color = tables.Color(word.Value);
    else if (word.Text == "brdrnone" || word.Text == "brdrnil" || word.Text == "brdrtbl")
        border.Width = 0;
    else
        border.Width = word.Text == "brdrw" ? word.Value : std::max(border.Width, ThinBorder.Width);
    return true;
}

bool TRtfRow::ApplyPlace(const TRtfToken& word) {
    TBoxPlace& place = FRow.Place;
    if (const auto* from = Find(AcrossAnchors, word)) {
        place.Across = *from;
        return true;
    }
    if (const auto* from = Find(DownAnchors, word)) {
        place.Down = *from;
        return true;
    }
    const TTablePosition* position = Find(TablePositions, word);
    if (!position)
        return false;
    FRow.IsPlaced = true;
    const int offset = position->HasOffset ? std::clamp(word.Value, -MaxLength, MaxLength) : 0;
    place.Alignment &= position->IsAcross ? ~Qt::AlignHorizontal_Mask : ~Qt::AlignVertical_Mask;
    place.Alignment |= position->Alignment;
    if (position->IsAcross)
        place.Offset.setX(offset);
    else
        place.Offset.setY(offset);
    return true;
}

bool TRtfRow::Apply(const TRtfToken& word, const TRtfTables& tables) {
    const std::string_view name = word.Text;
    if (name == "trowd") {
        *this = {};
    } else if (name == "cellx") {
        FCell.Right = word.Value;
        FCell.Cell.Background =
            BlendShading(std::exchange(FPatternColor, {}), FCell.Cell.Background, std::exchange(FDensity, 0));
        FRow.Cells.push_back(std::exchange(FCell, {}));
        FSide = SideCount;
    } else if (name == "trleft") {
        FRow.Left = word.Value;
    } else if (name == "trgaph" || name == "trpaddl") {
        FRow.CellPadding = word.Value;
    } else if (name == "trpaddt" || name == "trpaddb") {
        (name == "trpaddt" ? FRow.CellPaddingAbove : FRow.CellPaddingBelow) = std::clamp(word.Value, 0, MaxLength);
    } else if (name == "trrh") {
        FRow.Height = std::abs(std::max(word.Value, -MaxLength));
    } else if (name == "trqc" || name == "trqr") {
        FRow.Alignment = name == "trqc" ? TAlignment::Center : TAlignment::Right;
    } else if (name == "clmrg") {
        FCell.ContinuesLeft = true;
    } else if (name == "clvmrg") {
        FCell.Cell.ContinuesAbove = true;
    } else if (name == "clvertalc" || name == "clvertalb") {
        FCell.Cell.Alignment = name == "clvertalc" ? TCellAlignment::Middle : TCellAlignment::Bottom;
    } else if (name == "clcbpat" || name == "clcfpat") {
        (name == "clcbpat" ? FCell.Cell.Background : FPatternColor) = tables.Color(word.Value);
    } else if (name == "clshdng") {
        FDensity = word.Value;
    } else {
        return ApplyPlace(word) || ApplyBorder(word, tables);
    }
    return true;
}

bool ApplyRtfPageWord(const TRtfToken& word, TSectionSetup& page) {
    if (const auto* setMargin = Find(Margins, word))
        (page.Margins.**setMargin)(word.Value);
    else if (word.Text == "paperw" || word.Text == "pgwsxn")
        page.Size.setWidth(word.Value);
    else if (word.Text == "paperh" || word.Text == "pghsxn")
        page.Size.setHeight(word.Value);
    else if (word.Text == "headery")
        page.HeaderDistance = word.Value;
    else if (word.Text == "footery")
        page.FooterDistance = word.Value;
    else if (word.Text == "titlepg")
        page.HasTitlePage = true;
    else
        return false;
    return true;
}
