#include "richtext/doc/DocFormatting.h"

#include "base/Limits.h"
#include "richtext/doc/ParagraphSprms.h"

namespace {

constexpr std::pair<TSprm, bool TCharStyle::*> Toggles[] = {
    {TSprm::Bold, &TCharStyle::Bold},     {TSprm::Italic, &TCharStyle::Italic},
    {TSprm::Strike, &TCharStyle::Strike}, {TSprm::SmallCaps, &TCharStyle::SmallCaps},
    {TSprm::Caps, &TCharStyle::Caps},     {TSprm::Hidden, &TCharStyle::Hidden}};

using TComplexToggle = std::pair<TSprm, bool TComplexScript::*>;
constexpr TComplexToggle ComplexToggles[] = {{TSprm::BoldComplex, &TComplexScript::Bold},
                                             {TSprm::ItalicComplex, &TComplexScript::Italic},
                                             {TSprm::RightToLeftText, &TComplexScript::IsOn},
                                             {TSprm::ComplexScript, &TComplexScript::IsOn}};

/// 0 and 1 say it outright; 0x80 is as the style has it, and 0x81 the opposite.
bool Toggled(uint8_t operand, bool inherited) {
    return bool(operand & 1) != (operand & 0x80 && inherited);
}

void ApplyLook(TSprm sprm, TByteReader operand, TCharStyle& style) {
    switch (sprm) {
    case TSprm::DoubleStrike:
        style.Strike |= operand.U8() & 1;
        break;
    case TSprm::Underline:
        style.Underline = operand.U8() != 0;
        break;
    case TSprm::FontSize:
        style.HalfPoints = std::min<int>(operand.U16(), MaxWordHalfPoints);
        break;
    case TSprm::FontSizeComplex:
        style.Complex.HalfPoints = std::min<int>(operand.U16(), MaxWordHalfPoints);
        break;
    case TSprm::CharSpacing:
        style.Spacing = operand.I16();
        break;
    case TSprm::KernsFrom:
        style.KernsFrom = operand.U16();
        break;
    case TSprm::Scale: {
        const int scale = operand.U16();
        style.Scale = scale > 0 ? std::min(scale, MaxScale) : 100;
        break;
    }
    case TSprm::Script:
        style.Script = TScript(operand.U8() % 3);
        break;
    case TSprm::Raise:
        // In half-points.
        style.Raise = std::clamp(int(operand.I16()), -MaxRaise / 10, MaxRaise / 10) * 10;
        break;
    case TSprm::Color80:
        style.Color = IndexedColor(operand.U8());
        break;
    case TSprm::Color:
        style.Color = FromColorRef(operand.U32());
        break;
    case TSprm::Highlight:
        style.Background = IndexedColor(operand.U8());
        break;
    case TSprm::CharShading80:
    case TSprm::CharShading:
        if (const QColor shading = ReadShading(operand, sprm == TSprm::CharShading80); shading.isValid())
            style.Background = shading;
        break;
    default:
        break;
    }
}

} // namespace

TDocFormatting::TDocFormatting(const TDocFile& file) : FFile(file) {
    ReadOptionalPart([&] { ReadFonts(); });
    ReadOptionalPart([&] { ReadStyles(); });
    ReadOptionalPart([&] { ReadLists(); });
}

void TDocFormatting::ReadFonts() {
    constexpr int NameOffset = 39;
    TByteReader in(FFile.Table(TWordTable::Fonts));
    const int count = in.U16();
    in.Skip(2);
    constexpr int CharsetOffset = 3;
    constexpr int AlternativeIndexOffset = 4;
    while (FFonts.size() < count) {
        TByteReader font = in.Sub(in.U8());
        // The pitch in the lowest two bits, the family in bits 4 to 6.
        const uint8_t kind = font.U8();
        const int charset = font.At(CharsetOffset).U8();
        const int alternativeAt = font.At(AlternativeIndexOffset).U8();
        TByteReader name = font.At(NameOffset);
        const QString names = name.Utf16(name.Remaining() / 2);
        FFonts << names.section(QChar(), 0, 0);
        constexpr int FixedPitch = 1;
        const int family = kind >> 4 & 7;
        const QString alternative = alternativeAt > 0 ? names.mid(alternativeAt).section(QChar(), 0, 0) : QString();
        // [MS-DOC] 2.9.82 FFN: then the class of the face in ten bytes and the ranges and code pages that it covers.
        constexpr int PanoseOffset = 5;
        constexpr int PanoseSize = 10;
        TFontFacts facts = {alternative,
                            family <= int(TFontFamily::Decorative) ? TFontFamily(family) : TFontFamily::Unknown,
                            (kind & 3) == FixedPitch ? TFontPitch::Fixed
                            : (kind & 3) == 2        ? TFontPitch::Variable
                                                     : TFontPitch::Default,
                            charset};
        if (const QByteArray panose = ToByteArray(font.At(PanoseOffset).Bytes(PanoseSize));
            panose.count('\0') < PanoseSize)
            facts.Panose = panose;
        std::array<uint32_t, 6> signature = {};
        TByteReader fields = font.At(PanoseOffset + PanoseSize);
        for (uint32_t& field : signature)
            field = fields.U32();
        if (std::ranges::any_of(signature, [](uint32_t field) { return field != 0; }))
            facts.Signature = signature;
        FFontFacts.try_emplace(FFonts.back(), std::move(facts));
        FFallbacks << (IsEastAsianCharset(charset)
                           ? TFontFallback{alternative}
                           : TFontFallback{alternative,
                                           family <= int(TFontFamily::Decorative) ? TFontFamily(family)
                                                                                  : TFontFamily::Unknown,
                                           (kind & 3) == FixedPitch});
    }
}

void TDocFormatting::ReadStyles() {
    constexpr int DefaultFontOffset = 12;
    constexpr int ParagraphKind = 1;
    constexpr int CharacterKind = 2;
    TByteReader in(FFile.Table(TWordTable::Styles));
    TByteReader header = in.Sub(in.U16());
    const size_t count = header.U16();
    const uint16_t fixedSize = header.U16();
    FDefaultFont = header.At(DefaultFontOffset).U16();
    while (FStyles.size() < count) {
        TByteReader definition = in.Sub(in.U16());
        TStyle& style = FStyles.emplace_back();
        if (definition.AtEnd())
            continue;
        const uint16_t kindAndBase = definition.At(2).U16();
        const int kind = kindAndBase & 0xF;
        style.Base = kindAndBase >> 4;
        ReadOptionalPart([&] {
            definition.Seek(fixedSize);
            definition.Skip(2 * definition.U16() + 2);
            if (kind == ParagraphKind) {
                const TBytes numberAndSprms = definition.Bytes(definition.U16());
                style.ParagraphSprms = numberAndSprms.subspan(std::min<size_t>(2, numberAndSprms.size()));
                definition.Skip(definition.Position() % 2);
            }
            if (kind == ParagraphKind || kind == CharacterKind)
                style.CharacterSprms = definition.Bytes(definition.U16());
        });
    }
}

void TDocFormatting::ReadLevel(TByteReader& in, TDocList& list, int index) const {
    constexpr int FixedSize = 28;
    TByteReader fixed = in.Sub(FixedSize);
    TListLevel& level = list.List->Levels[index];
    level.Start = fixed.I32();
    level.Format = fixed.Enum8<TNumberFormat>();
    level.TabFollows = fixed.At(15).U8() == 0;
    constexpr uint8_t AlignmentBits = 3;
    level.Alignment = TLabelAlignment(std::min(fixed.At(5).U8() & AlignmentBits, int(TLabelAlignment::Right)));
    list.ParagraphSprms[index] = in.Bytes(fixed.At(25).U8());
    const TBytes labelSprms = in.Bytes(fixed.At(24).U8());
    const TDocCharacter label = Character({}, labelSprms, {});
    level.SetPattern(in.Utf16(in.U16()), label.Style.Font);
    level.SetLook(label.Style, Character(TListLevel::OtherStyle(), labelSprms, {}).Style);
}

void TDocFormatting::ReadOverride(TByteReader& in, TDocList& list) const {
    constexpr uint32_t HasStart = 0x10;
    constexpr uint32_t HasLevel = 0x20;
    const int start = in.I32();
    const uint32_t flags = in.U32();
    const int index = std::min<int>(flags & 0xF, ListLevelCount - 1);
    if (flags & (HasStart | HasLevel))
        list.List = std::make_shared<TStoryList>(*list.List);
    if (flags & HasLevel)
        ReadLevel(in, list, index);
    else if (flags & HasStart)
        list.List->Levels[index].Start = start;
}

void TDocFormatting::ReadLists() {
    constexpr int DefinitionSize = 28;
    constexpr int InstanceSize = 16;
    if (FFile.Table(TWordTable::Lists).empty())
        return;
    std::map<uint32_t, TDocList> definitions;
    TByteReader levels(FFile.TableAndRest(TWordTable::Lists));
    for (TByteReader heads = levels.Sub(levels.U16() * DefinitionSize); !heads.AtEnd();) {
        TByteReader head = heads.Sub(DefinitionSize);
        TDocList& list = definitions[head.U32()] = {std::make_shared<TStoryList>()};
        const bool hasOneLevel = head.At(26).U8() & 1;
        for (int index = 0; index < (hasOneLevel ? 1 : ListLevelCount); ++index)
            ReadLevel(levels, list, index);
    }
    TByteReader overrides(FFile.Table(TWordTable::ListOverrides));
    for (TByteReader heads = overrides.Sub(uint64_t(overrides.U32()) * InstanceSize); !heads.AtEnd();) {
        TByteReader head = heads.Sub(InstanceSize);
        TDocList& list = FLists.emplace_back(definitions[head.U32()]);
        if (!list.List)
            list.List = std::make_shared<TStoryList>();
        overrides.Skip(std::min<uint64_t>(4, overrides.Remaining()));
        for (int count = head.At(12).U8(); count > 0; --count)
            ReadOverride(overrides, list);
    }
}

std::vector<const TDocFormatting::TStyle*> TDocFormatting::Chain(uint16_t style) const {
    std::vector<const TStyle*> chain;
    for (; style < FStyles.size() && chain.size() < Limits::MaxNesting; style = FStyles[style].Base)
        chain.insert(chain.begin(), &FStyles[style]);
    return chain;
}

void TDocFormatting::ApplyLayer(TBytes sprms, TDocParagraph& paragraph) const {
    bool namesList = false;
    ForEachSprm(sprms, [&](TSprm sprm, TByteReader operand) {
        if (sprm == TSprm::InDataStream) {
            TByteReader in = TByteReader(AsBytes(FFile.DataStream)).At(operand.U32());
            sprms = in.Bytes(in.U16());
        }
    });
    ForEachSprm(sprms, [&](TSprm sprm, TByteReader operand) {
        if (sprm == TSprm::List)
            paragraph.ListNumber = std::abs(operand.I16());
        else if (sprm == TSprm::ListLevel)
            paragraph.Style.ListLevel = std::min<int>(operand.U8(), ListLevelCount - 1);
        namesList |= sprm == TSprm::List || sprm == TSprm::ListLevel;
    });
    // The indents of a list level give way to those that are set beside it.
    if (namesList) {
        const TDocList* list =
            size_t(paragraph.ListNumber - 1) < FLists.size() ? &FLists[paragraph.ListNumber - 1] : nullptr;
        paragraph.Style.List = list ? list->List : nullptr;
        if (list)
            ApplyParagraphSprms(list->ParagraphSprms[paragraph.Style.ListLevel], paragraph);
    }
    ApplyParagraphSprms(sprms, paragraph);
}

TDocParagraph TDocFormatting::Paragraph(TBytes styleAndSprms, TBytes pieceSprms) const {
    TByteReader in(styleAndSprms);
    uint16_t named = in.Size() >= 2 ? in.U16() : 0;
    // A document saved quickly changes a paragraph's style in the modifiers of the piece that holds its mark.
    ForEachSprm(pieceSprms, [&](TSprm sprm, TByteReader operand) {
        if (sprm == TSprm::ParagraphStyle)
            named = operand.U16();
    });
    TDocParagraph paragraph;
    // Word controls widows where no style and no paragraph says otherwise.
    paragraph.Style.WidowControl = true;
    TDocCharacter character = {{FontName(FDefaultFont), FontFallback(FDefaultFont)}};
    for (const TStyle* style : Chain(named)) {
        ApplyLayer(style->ParagraphSprms, paragraph);
        Apply(style->CharacterSprms, TCharStyle(character.Style), character);
    }
    ApplyLayer(in.Rest(), paragraph);
    ApplyLayer(pieceSprms, paragraph);
    // Word's automatic space is that of HTML's paragraphs, 14 points.
    constexpr int AutomaticSpace = 280;
    if (paragraph.HasAutoSpaceBefore) {
        paragraph.Style.SpaceBefore = AutomaticSpace;
        paragraph.Style.Units.Before = 0;
    }
    if (paragraph.HasAutoSpaceAfter) {
        paragraph.Style.SpaceAfter = AutomaticSpace;
        paragraph.Style.Units.After = 0;
    }
    paragraph.Style.HasAutoSpacing = paragraph.HasAutoSpaceBefore || paragraph.HasAutoSpaceAfter;
    paragraph.Style.IsAutoSpaceBefore = paragraph.HasAutoSpaceBefore;
    paragraph.Style.IsAutoSpaceAfter = paragraph.HasAutoSpaceAfter;
    if (paragraph.IsAlignmentPhysical)
        paragraph.Style.Alignment = PhysicalAlignment(paragraph.Style.Alignment, paragraph.Style.RightToLeft);
    paragraph.Style.NamedStyle = named;
    paragraph.RunStyle = character.Style;
    return paragraph;
}

void TDocFormatting::Apply(TBytes sprms, const TCharStyle& base, TDocCharacter& character) const {
    ForEachSprm(sprms, [&](TSprm sprm, TByteReader operand) {
        if (const auto toggle = std::ranges::find(Toggles, sprm, &std::pair<TSprm, bool TCharStyle::*>::first);
            toggle != std::end(Toggles)) {
            character.Style.*toggle->second = Toggled(operand.U8(), base.*toggle->second);
        } else if (const auto complex = std::ranges::find(ComplexToggles, sprm, &TComplexToggle::first);
                   complex != std::end(ComplexToggles)) {
            character.Style.Complex.*complex->second = Toggled(operand.U8(), base.Complex.*complex->second);
        } else if (sprm == TSprm::Font) {
            const uint16_t font = operand.U16();
            character.Style.Font = FontName(font);
            character.Style.Fallback = FontFallback(font);
        } else if (sprm == TSprm::ComplexFont) {
            character.Style.Complex.Font = FontName(operand.U16());
        } else if (sprm == TSprm::Deleted) {
            character.IsDeleted = Toggled(operand.U8(), false);
        } else if (sprm == TSprm::Inserted) {
            character.IsInserted = Toggled(operand.U8(), false);
        } else if (sprm == TSprm::RevisionAuthor || sprm == TSprm::DeletionAuthor) {
            character.Style.Revision.Author = operand.U16();
        } else if (sprm == TSprm::RevisionTime || sprm == TSprm::DeletionTime) {
            character.Style.Revision.Time = FromDttm(operand.U32());
        } else if (sprm == TSprm::PropRMark90 || sprm == TSprm::PropRMark) {
            character.Style.LookChange = ReadPropRMark<TCharStyle>(operand);
        } else if (sprm == TSprm::IsSpecial) {
            character.IsSpecial = Toggled(operand.U8(), false);
        } else if (sprm == TSprm::IsFormData) {
            character.IsFormData = operand.U8() != 0;
        } else if (sprm == TSprm::IsObject) {
            character.IsObject = operand.U8() != 0;
        } else if (sprm == TSprm::PictureOffset) {
            character.DataOffset = operand.U32();
        } else if (sprm == TSprm::Symbol) {
            character.SymbolFont = FontName(operand.U16());
            character.Symbol = operand.U16();
        } else {
            ApplyLook(sprm, operand, character.Style);
        }
    });
}

TDocCharacter TDocFormatting::Character(const TCharStyle& base, TBytes sprms, TBytes pieceSprms) const {
    TDocCharacter character = {base};
    ForEachSprm(sprms, [&](TSprm sprm, TByteReader operand) {
        if (sprm == TSprm::CharStyle)
            for (const TStyle* style : Chain(operand.U16()))
                Apply(style->CharacterSprms, base, character);
    });
    const TCharStyle styled = character.Style;
    Apply(sprms, styled, character);
    Apply(pieceSprms, styled, character);
    character.Style.Revision.Kind = character.IsDeleted    ? TRevision::Deleted
                                    : character.IsInserted ? TRevision::Inserted
                                                           : TRevision::None;
    if (character.Style.Revision.Kind == TRevision::None)
        character.Style.Revision = {};
    return character;
}

bool ApplySectionSprms(TBytes sprms, TPageSetup& page, int gridHalfPoints) {
    constexpr uint8_t NewPage = 2;
    bool startsPage = true;
    constexpr int MostColumns = 45;
    bool hasGrid = false;
    int linePitch = 0;
    int64_t charSpace = 0;
    page.CharGrid = TCharGrid::None;
    bool restartsNumbers = false;
    int firstNumber = 1;
    page.Columns = {};
    page.Flow = TTextFlow::Across;
    page.Margins = WordDefaultMargins;
    page.HasFixedTop = page.HasFixedBottom = false;
    ForEachSprm(sprms, [&](TSprm sprm, TByteReader operand) {
        const int value = operand.Size() == 2 ? operand.I16() : operand.U8();
        switch (sprm) {
        case TSprm::PageWidth:
            return page.Size.setWidth(value);
        case TSprm::PageHeight:
            return page.Size.setHeight(value);
        case TSprm::LeftMargin:
            return page.Margins.setLeft(value);
        case TSprm::TopMargin:
            page.HasFixedTop = value < 0;
            return page.Margins.setTop(value);
        case TSprm::RightMargin:
            return page.Margins.setRight(value);
        case TSprm::BottomMargin:
            page.HasFixedBottom = value < 0;
            return page.Margins.setBottom(value);
        case TSprm::HeaderDistance:
            page.HeaderDistance = value;
            break;
        case TSprm::FooterDistance:
            page.FooterDistance = value;
            break;
        case TSprm::TitlePage:
            page.HasTitlePage = value != 0;
            break;
        case TSprm::GridKind: {
            // [MS-DOC] sprmSClm: lines and characters, lines only, or text that snaps to the characters' grid.
            constexpr int LinesAndChars = 1, SnapToChars = 3;
            hasGrid = value != 0;
            page.CharGrid = value == LinesAndChars ? TCharGrid::EastAsian
                            : value == SnapToChars ? TCharGrid::All
                                                   : TCharGrid::None;
            break;
        }
        case TSprm::GridCharSpace:
            // The value above has read the operand's first byte.
            charSpace = operand.Size() == 4 ? operand.At(0).I32() : 0;
            break;
        case TSprm::ColumnCount:
            page.Columns.Count = std::clamp(value + 1, 1, MostColumns);
            break;
        case TSprm::ColumnSpacing:
            page.Columns.Spacing = std::clamp(value, 0, MaxLength);
            break;
        case TSprm::ColumnSeparator:
            page.Columns.HasSeparator = value != 0;
            break;
        case TSprm::LinePitch:
            linePitch = std::max(value, 0);
            break;
        case TSprm::SectionTextFlow:
            // Across, down, (unused), up; across with East Asian letters turned, down with them upright.
            page.Flow = value == 3                 ? TTextFlow::Upward
                        : value == 1 || value == 5 ? TTextFlow::Downward
                                                   : TTextFlow::Across;
            break;
        case TSprm::SectionBreak: {
            constexpr uint8_t EvenPage = 3;
            constexpr uint8_t OddPage = 4;
            startsPage = value >= NewPage;
            page.StartsOn = value == OddPage    ? TStartPage::Odd
                            : value == EvenPage ? TStartPage::Even
                                                : TStartPage::Next;
            break;
        }
        case TSprm::RestartsPageNumbers:
            restartsNumbers = value != 0;
            break;
        case TSprm::PageNumberFormat:
            // [MS-DOC] 2.6.4 sprmSNfcPgn: the first five kinds of the lists' numbers.
            page.PageNumbers =
                value >= 0 && value <= int(TNumberFormat::LowerLetter) ? TNumberFormat(value) : TNumberFormat::Decimal;
            break;
        case TSprm::FirstPageNumber97:
            firstNumber = value;
            break;
        case TSprm::FirstPageNumber:
            // The value above has read the operand's first byte.
            firstNumber = operand.Size() == 4 ? operand.At(0).I32() : value;
            break;
        case TSprm::PageBorderTop80:
        case TSprm::PageBorderLeft80:
        case TSprm::PageBorderBottom80:
        case TSprm::PageBorderRight80:
        case TSprm::PageBorderTop:
        case TSprm::PageBorderLeft:
        case TSprm::PageBorderBottom:
        case TSprm::PageBorderRight: {
            const bool isOld = uint16_t(sprm) < uint16_t(TSprm::PageBorderTop);
            const int side =
                (uint16_t(sprm) - uint16_t(isOld ? TSprm::PageBorderTop80 : TSprm::PageBorderTop)) % SideCount;
            // The value above has read the operand's first byte.
            // The page's spaces are kept beside its borders, as the other formats give them.
            auto [border, space] = ReadSpacedBorder(operand.At(0), isOld);
            border.Space = 0;
            page.PageBorders[side] = border;
            page.PageBorderSpaces[side] = space * TwipsPerPoint;
            break;
        }
        case TSprm::PageBorderOptions:
            ApplyPageBorderOptions(value, page);
            break;
        default:
            break;
        }
    });
    page.LinePitch = hasGrid ? linePitch : 0;
    page.CharPitch = CharPitchOf(gridHalfPoints, charSpace);
    page.FirstPageNumber = restartsNumbers ? std::optional(firstNumber) : std::nullopt;
    return startsPage;
}
