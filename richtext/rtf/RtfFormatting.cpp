#include "richtext/rtf/RtfFormatting.h"

#include <unordered_set>

namespace {

template <class TValue> using TWords = std::unordered_map<std::string_view, TValue>;

const TWords<bool TCharStyle::*> Switches = {
    {"b", &TCharStyle::Bold},           {"i", &TCharStyle::Italic},        {"strike", &TCharStyle::Strike},
    {"striked", &TCharStyle::Strike},   {"caps", &TCharStyle::Caps},       {"scaps", &TCharStyle::SmallCaps},
    {"v", &TCharStyle::Hidden},         {"ul", &TCharStyle::Underline},    {"uld", &TCharStyle::Underline},
    {"uldb", &TCharStyle::Underline},   {"ulw", &TCharStyle::Underline},   {"ulth", &TCharStyle::Underline},
    {"uldash", &TCharStyle::Underline}, {"ulwave", &TCharStyle::Underline}};
const TWords<TScript> Scripts = {{"super", TScript::Super}, {"sub", TScript::Sub}, {"nosupersub", TScript::Normal}};
const TWords<QColor TCharStyle::*> Colors = {{"cf", &TCharStyle::Color},
                                             {"cb", &TCharStyle::Background},
                                             {"chcbpat", &TCharStyle::Background},
                                             {"highlight", &TCharStyle::Background}};
const TWords<int TParaStyle::*> Measures = {{"li", &TParaStyle::LeftIndent},  {"ri", &TParaStyle::RightIndent},
                                            {"fi", &TParaStyle::FirstIndent}, {"sb", &TParaStyle::SpaceBefore},
                                            {"sa", &TParaStyle::SpaceAfter},  {"ilvl", &TParaStyle::ListLevel}};
/// Indents in hundredths of a character and spaces in hundredths of a line, over those in twips.
const TWords<int TParaUnits::*> UnitMeasures = {{"culi", &TParaUnits::Left},
                                                {"curi", &TParaUnits::Right},
                                                {"cufi", &TParaUnits::First},
                                                {"lisb", &TParaUnits::Before},
                                                {"lisa", &TParaUnits::After}};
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

/// Beside the sides of TParaBorders, \box speaks of all four.
constexpr int AllSides = BetweenSide + 1;
const TWords<int> ParagraphSides = {{"brdrt", TopSide},   {"brdrl", LeftSide},      {"brdrb", BottomSide},
                                    {"brdrr", RightSide}, {"brdrbtw", BetweenSide}, {"box", AllSides},
                                    {"brdrbar", -1}};
/// Other kinds of line are drawn single, or double where their names say so.
const TWords<TBorderStyle> BorderStyles = {{"brdrs", TBorderStyle::Single},
                                           {"brdrdb", TBorderStyle::Double},
                                           {"brdrdot", TBorderStyle::Dotted},
                                           {"brdrdash", TBorderStyle::Dashed},
                                           {"brdrth", TBorderStyle::Thick},
                                           {"brdrdashd", TBorderStyle::DotDash},
                                           {"brdrdashdd", TBorderStyle::DotDotDash},
                                           {"brdrtriple", TBorderStyle::Triple},
                                           {"brdrtnthsg", TBorderStyle::ThinThickSmallGap},
                                           {"brdrthtnsg", TBorderStyle::ThickThinSmallGap},
                                           {"brdrtnthtnsg", TBorderStyle::ThinThickThinSmallGap},
                                           {"brdrtnthmg", TBorderStyle::ThinThickMediumGap},
                                           {"brdrthtnmg", TBorderStyle::ThickThinMediumGap},
                                           {"brdrtnthtnmg", TBorderStyle::ThinThickThinMediumGap},
                                           {"brdrtnthlg", TBorderStyle::ThinThickLargeGap},
                                           {"brdrthtnlg", TBorderStyle::ThickThinLargeGap},
                                           {"brdrtnthtnlg", TBorderStyle::ThinThickThinLargeGap},
                                           {"brdrwavy", TBorderStyle::Wave},
                                           {"brdrwavydb", TBorderStyle::DoubleWave},
                                           {"brdrdashsm", TBorderStyle::DashSmallGap},
                                           {"brdrdashdotstr", TBorderStyle::DashDotStroked},
                                           {"brdremboss", TBorderStyle::Emboss},
                                           {"brdrengrave", TBorderStyle::Engrave},
                                           {"brdroutset", TBorderStyle::Outset},
                                           {"brdrinset", TBorderStyle::Inset},
                                           {"brdrhair", TBorderStyle::Single},
                                           {"brdrframe", TBorderStyle::Single}};
// Word writes the left padding of a cell as \clpadt and its top as \clpadl, against the format's description, and
// reads them so; the units follow the same exchange.
const TWords<TSide> CellPaddings = {
    {"clpadt", LeftSide}, {"clpadl", TopSide}, {"clpadb", BottomSide}, {"clpadr", RightSide}};
const TWords<TSide> CellPaddingUnits = {
    {"clpadft", LeftSide}, {"clpadfl", TopSide}, {"clpadfb", BottomSide}, {"clpadfr", RightSide}};
const TWords<TTextFlow> CellFlows = {{"cltxlrtb", TTextFlow::Across},
                                     {"cltxlrtbv", TTextFlow::Across},
                                     {"cltxtbrl", TTextFlow::Downward},
                                     {"cltxtbrlv", TTextFlow::Downward},
                                     {"cltxbtlr", TTextFlow::Upward}};
/// The unit of a padding or a spacing that counts twips; others (0) leave it unset.
constexpr int TwipUnit = 3;
/// Half an inch at the side of each cell is more than any table has.
constexpr int MaxCellSpacing = 720;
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

/// Text may be both inserted and deleted; what is deleted counts.
void SetRevision(TRevisionMark& revision, TRevision kind, bool isOn) {
    if (isOn && (kind == TRevision::Deleted || revision.Kind == TRevision::None))
        revision.Kind = kind;
    else if (!isOn && revision.Kind == kind)
        revision.Kind = TRevision::None;
}

/// Of the author (\crauth, \prauth) or the time (\crdate, \prdate) of a tracked change of look.
template <class T> void SetLookChange(TLookChange<T>& change, const TRtfToken& word) {
    change.IsOn = true;
    if (word.Text.ends_with("auth"))
        change.Author = std::max(word.Value, 0);
    else
        change.Time = FromDttm(uint32_t(word.Value));
}

bool ApplyCharWord(const TRtfToken& word, const TRtfTables& tables, TCharStyle& style) {
    if (const auto* flag = Find(Switches, word))
        style.** flag = word.IsOn();
    else if (const TScript* script = Find(Scripts, word))
        style.Script = word.IsOn() ? *script : TScript::Normal;
    else if (const auto* color = Find(Colors, word))
        style.** color = word.Value == 0 && word.Text != "cf" ? QColor() : tables.Color(word.Value);
    else if (word.Text == "revised" || word.Text == "deleted")
        SetRevision(style.Revision, word.Text == "deleted" ? TRevision::Deleted : TRevision::Inserted, word.IsOn());
    else if (word.Text == "revauth" || word.Text == "revauthdel")
        style.Revision.Author = std::max(word.Value, 0);
    else if (word.Text == "revdttm" || word.Text == "revdttmdel")
        style.Revision.Time = FromDttm(uint32_t(word.Value));
    else if (word.Text == "crauth" || word.Text == "crdate")
        SetLookChange(style.LookChange, word);
    else if (word.Text == "fs" && word.Value > 0)
        style.HalfPoints = std::min(word.Value, MaxWordHalfPoints);
    else if (word.Text == "expndtw")
        style.Spacing = word.Value;
    else if (word.Text == "kerning")
        style.KernsFrom = std::max(word.Value, 0);
    else if (word.Text == "up" || word.Text == "dn") {
        // In half-points, 6 where the word has no parameter.
        const int halfPoints = std::clamp(word.HasValue ? word.Value : 6, -MaxRaise / 10, MaxRaise / 10);
        style.Raise = (word.Text == "up" ? halfPoints : -halfPoints) * 10;
    } else if (word.Text == "charscalex")
        style.Scale = word.Value > 0 ? std::min(word.Value, MaxScale) : 100;
    else if (word.Text == "af" && tables.Font(word.Value))
        style.Complex.Font = tables.Font(word.Value)->Name;
    else if (word.Text == "afs" && word.Value > 0)
        style.Complex.HalfPoints = std::min(word.Value, MaxWordHalfPoints);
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

const TWords<TBoxPlace::TFrom> FrameAnchors = {
    {"phmrg", TBoxPlace::TFrom::Margin}, {"phpg", TBoxPlace::TFrom::Page}, {"phcol", TBoxPlace::TFrom::Margin},
    {"pvmrg", TBoxPlace::TFrom::Margin}, {"pvpg", TBoxPlace::TFrom::Page}, {"pvpara", TBoxPlace::TFrom::Anchor}};
const TWords<Qt::Alignment> FrameAlignments = {
    {"posxc", Qt::AlignHCenter}, {"posxr", Qt::AlignRight},   {"posxo", Qt::AlignRight},  {"posxl", Qt::AlignLeft},
    {"posxi", Qt::AlignLeft},    {"posyc", Qt::AlignVCenter}, {"posyb", Qt::AlignBottom}, {"posyt", Qt::AlignTop}};

/// The words of a paragraph's frame: its size, its place and whether the text flows beside it.
bool ApplyFrameWord(const TRtfToken& word, TParaFrame& frame) {
    static const std::unordered_set<std::string_view> Words = {"posx", "posnegx", "posy",   "posnegy",
                                                               "absw", "absh",    "nowrap", "overlay"};
    if (!Words.contains(word.Text) && !Find(FrameAnchors, word) && !Find(FrameAlignments, word))
        return false;
    // A frame stands below the top margin unless it says otherwise.
    if (!std::exchange(frame.IsOn, true))
        frame.Place.Down = TBoxPlace::TFrom::Margin;
    const int length = std::clamp(word.Value, -MaxLength, MaxLength);
    if (const TBoxPlace::TFrom* anchor = Find(FrameAnchors, word)) {
        (word.Text.starts_with("ph") ? frame.Place.Across : frame.Place.Down) = *anchor;
    } else if (const Qt::Alignment* alignment = Find(FrameAlignments, word)) {
        frame.Place.Alignment |= *alignment;
    } else if (word.Text == "posx" || word.Text == "posnegx") {
        frame.Place.Offset.setX(length);
    } else if (word.Text == "posy" || word.Text == "posnegy") {
        frame.Place.Offset.setY(length);
    } else if (word.Text == "absw") {
        frame.Size.setWidth(std::max(length, 0));
    } else if (word.Text == "absh") {
        // Negative for an exact height.
        frame.Size.setHeight(std::abs(length));
        frame.IsExactHeight = length < 0;
    } else {
        frame.Wraps = false;
    }
    return true;
}

bool ApplyParaWord(const TRtfToken& word, const TRtfTables& tables, TParaStyle& style) {
    const int length = std::clamp(word.Value, -MaxLength, MaxLength);
    if (const auto* measure = Find(Measures, word)) {
        style.** measure = length;
    } else if (const auto* unitMeasure = Find(UnitMeasures, word)) {
        style.Units.** unitMeasure = length;
    } else if (const TAlignment* alignment = Find(Alignments, word)) {
        style.Alignment = *alignment;
    } else if (word.Text == "sl") {
        style.LineRule = length < 0 ? TLineRule::Exact : length > 0 ? TLineRule::AtLeast : TLineRule::Multiple;
        style.LineSpacing = length == 0 ? SingleLineSpacing : std::abs(length);
    } else if (word.Text == "slmult" && word.Value == 1) {
        style.LineRule = TLineRule::Multiple;
    } else if (word.Text == "prauth" || word.Text == "prdate") {
        SetLookChange(style.LookChange, word);
    } else if (word.Text == "pagebb") {
        style.PageBreakBefore = word.IsOn();
    } else if (word.Text == "keepn") {
        style.KeepWithNext = word.IsOn();
    } else if (word.Text == "keep") {
        style.KeepLines = word.IsOn();
    } else if (word.Text == "nosnaplinegrid") {
        style.SnapsToGrid = !word.IsOn();
    } else if (word.Text == "widctlpar" || word.Text == "nowidctlpar") {
        style.WidowControl = word.Text == "widctlpar";
    } else if (word.Text == "s") {
        style.NamedStyle = word.Value;
    } else if (word.Text == "contextualspace") {
        style.ContextualSpacing = true;
    } else if (word.Text == "rtlpar") {
        style.RightToLeft = true;
    } else if (ApplyFrameWord(word, style.Frame)) {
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
        Char.Fallback = font->Fallback;
        FontCodePage = font->CodePage;
    }
}

bool TRtfState::Apply(const TRtfToken& word, const TRtfTables& tables) {
    if (word.Text == "f") {
        SetFont(word.Value, tables);
    } else if (word.Text == "pard") {
        Para = {};
        Para.WidowControl = ControlsWidows;
        TableDepth = 0;
        BorderSide = -1;
        AutoBefore = AutoAfter = false;
    } else if (word.Text == "sbauto" || word.Text == "saauto") {
        (word.Text == "sbauto" ? AutoBefore : AutoAfter) = word.IsOn();
    } else if (word.Text == "widowctrl") {
        ControlsWidows = Para.WidowControl = true;
    } else if (ApplyBorder(word, tables)) {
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

TParaStyle TRtfState::Paragraph() const {
    // Word's automatic space is that of HTML's paragraphs, 14 points.
    constexpr int AutomaticSpace = 280;
    TParaStyle style = Para;
    style.ApplyUnits(Char.HalfPoints * (TwipsPerPoint / 2.0));
    if (AutoBefore)
        style.SpaceBefore = AutomaticSpace;
    if (AutoAfter)
        style.SpaceAfter = AutomaticSpace;
    style.IsAutoSpaceBefore = AutoBefore;
    style.IsAutoSpaceAfter = AutoAfter;
    style.HasAutoSpacing = AutoBefore || AutoAfter;
    return style;
}

bool TRtfState::ApplyBorder(const TRtfToken& word, const TRtfTables& tables) {
    if (const int* side = Find(ParagraphSides, word)) {
        BorderSide = *side;
        return true;
    }
    if (!word.Text.starts_with("brdr") && word.Text != "brsp")
        return false;
    const size_t first = BorderSide == AllSides ? 0 : size_t(BorderSide);
    const size_t end = BorderSide == AllSides ? size_t(SideCount) : first + 1;
    for (size_t side = first; BorderSide >= 0 && side < end; ++side)
        ApplyBorderWord(word, tables, Para.Borders[side]);
    return true;
}

bool ApplyBorderWord(const TRtfToken& word, const TRtfTables& tables, TStoryBorder& border) {
    if (!word.Text.starts_with("brdr") && word.Text != "brsp")
        return false;
    if (word.Text == "brdrcf")
        border.Color = tables.Color(word.Value);
    else if (word.Text == "brsp")
        border.Space = std::clamp(word.Value, 0, MaxBorderSpace);
    else if (word.Text == "brdrw")
        border.Width = std::clamp(word.Value, 0, MaxLength);
    else if (word.Text == "brdrnone" || word.Text == "brdrnil")
        border.Width = 0;
    else if (const TBorderStyle* style = Find(BorderStyles, word)) {
        border.Style = *style;
        border.Width = std::max(border.Width, ThinBorder.Width);
    }
    // Other words, as \brdrsh of a shadow, leave the line as it is.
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
    if (const TBorderStyle* style = Find(BorderStyles, word))
        border.Style = *style;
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
    if (word.Text.starts_with("tdfrmtxt")) {
        const int distance = std::clamp(word.Value, 0, MaxLength);
        const std::string_view side = word.Text.substr(8);
        if (side == "Left")
            place.FromText.setLeft(distance);
        else if (side == "Top")
            place.FromText.setTop(distance);
        else if (side == "Right")
            place.FromText.setRight(distance);
        else if (side == "Bottom")
            place.FromText.setBottom(distance);
        return side == "Left" || side == "Top" || side == "Right" || side == "Bottom";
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
        int* const paddings[SideCount] = {&FCell.Cell.PaddingAbove, &FCell.Cell.Padding, &FCell.Cell.PaddingBelow,
                                          &FCell.Cell.PaddingRight};
        for (int side = 0; side < SideCount; ++side)
            if (std::exchange(FPaddingUnits[side], 0) == TwipUnit)
                *paddings[side] = FPaddings[side];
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
    } else if (name == "trspdl" || name == "trspdt" || name == "trspdr" || name == "trspdb") {
        // Each cell keeps this room at its sides, so two of them are twice as far apart; Qt holds one spacing for
        // all.
        FSpacing = std::clamp(word.Value, 0, MaxCellSpacing);
        FRow.CellSpacing = FSpacingUnit == TwipUnit ? 2 * FSpacing : 0;
    } else if (name == "trspdfl" || name == "trspdft" || name == "trspdfr" || name == "trspdfb") {
        FSpacingUnit = word.Value;
        FRow.CellSpacing = FSpacingUnit == TwipUnit ? 2 * FSpacing : 0;
    } else if (const TSide* side = Find(CellPaddings, word)) {
        FPaddings[*side] = std::clamp(word.Value, 0, MaxLength);
    } else if (const TSide* unit = Find(CellPaddingUnits, word)) {
        FPaddingUnits[*unit] = word.Value;
    } else if (const TTextFlow* flow = Find(CellFlows, word)) {
        FCell.Cell.Flow = *flow;
    } else if (name == "trrh") {
        // A negative height is exact.
        FRow.Height = std::abs(std::max(word.Value, -MaxLength));
        FRow.IsExactHeight = word.Value < 0;
    } else if (name == "trkeep" || name == "trhdr") {
        (name == "trkeep" ? FRow.KeepsTogether : FRow.RepeatsAsHeader) = word.IsOn();
    } else if (name == "rtlrow" || name == "ltrrow") {
        FRow.RightToLeft = name == "rtlrow";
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
    if (const auto* setMargin = Find(Margins, word)) {
        (page.Margins.**setMargin)(word.Value);
        if (word.Text.starts_with("margt"))
            page.HasFixedTop = word.Value < 0;
        else if (word.Text.starts_with("margb"))
            page.HasFixedBottom = word.Value < 0;
    } else if (word.Text == "paperw" || word.Text == "pgwsxn")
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
