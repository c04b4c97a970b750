#pragma once

#include "richtext/doc/Sprms.h"
#include "richtext/model/Lists.h"
#include "richtext/model/Model.h"

// The model's formatting as the modifiers of Word's binary format.

/// The most cells that a row can have there.
constexpr size_t MaxDocCells = 63;

QByteArray Sprm(TSprm sprm, uint32_t value);

QByteArray CharacterSprms(const TCharStyle& style, int fontNumber);
/// What a list label has of its own; `fontNumber` is that of the font it names.
QByteArray LabelSprms(const TLabelLook& look, int fontNumber);

/// `listNumber` counts from 1.
QByteArray ParagraphSprms(const TParaStyle& style, int listNumber);
QByteArray RowSprms(const TStoryTable& table, const TStoryRow& row);
/// The frame of the paragraphs of `frame`, which it leaves as wide as their text.
QByteArray FrameSprms(const TStoryTable& frame);
/// `startsPage` for a section that starts on a new page rather than on the one before.
QByteArray SectionSprms(const TSectionSetup& section, bool startsPage);
/// The grid of lines, and of characters, that the whole document keeps to; the cells of characters count from Normal
/// text `normalHalfPoints` high.
QByteArray GridSprms(const TPageSetup& page, int normalHalfPoints);
/// The borders of a section's pages.
QByteArray PageBorderSprms(const TSectionSetup& page);
