#pragma once

#include "spreadsheet/drawingml/main/TextProperties.h"

namespace Dml {

/// Text of one format.
struct TCT_RegularTextRun {
    TXpgChild<TCT_TextCharacterProperties> RPr;
    QString T;

    static constexpr TXpgField Fields[] = {Child<&TCT_RegularTextRun::RPr>("a:rPr"),
                                           RequiredChildText<&TCT_RegularTextRun::T>("a:t")};
};

/// A new line inside a paragraph.
struct TCT_TextLineBreak {
    TXpgChild<TCT_TextCharacterProperties> RPr;

    static constexpr TXpgField Fields[] = {Child<&TCT_TextLineBreak::RPr>("a:rPr")};
};

/// Text that is computed, with its last result.
struct TCT_TextField {
    QString Id;
    QString Type;
    TXpgChild<TCT_TextCharacterProperties> RPr;
    TXpgChild<TCT_TextParagraphProperties> PPr;
    QString T;

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_TextField::Id>("id"), Attr<&TCT_TextField::Type>("type"),
        Child<&TCT_TextField::RPr>("a:rPr"),    Child<&TCT_TextField::PPr>("a:pPr"),
        ChildText<&TCT_TextField::T>("a:t"),
    };
};

/// One piece of a paragraph.
struct TEG_TextRun {
    TXpgChild<TCT_RegularTextRun> Run;
    TXpgChild<TCT_TextLineBreak> Br;
    TXpgChild<TCT_TextField> Fld;

    // Both keep the character properties.
    void ConvertToBreak();
    void ConvertToRun();

    static constexpr TXpgField Fields[] = {
        Child<&TEG_TextRun::Run>("a:r"),
        Child<&TEG_TextRun::Br>("a:br"),
        Child<&TEG_TextRun::Fld>("a:fld"),
    };
};

/// A paragraph, with its pieces in order.
struct TCT_TextParagraph {
    TXpgChild<TCT_TextParagraphProperties> PPr;
    TXpgList<TEG_TextRun> TextRuns;
    TXpgChild<TCT_TextCharacterProperties> EndParaRPr;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_TextParagraph::PPr>("a:pPr"),
        Group<&TCT_TextParagraph::TextRuns>(),
        Child<&TCT_TextParagraph::EndParaRPr>("a:endParaRPr"),
    };
};

/// The text of a shape, a title or a label.
struct TCT_TextBody {
    TXpgChild<TCT_TextBodyProperties> BodyPr;
    TXpgChild<TCT_TextListStyle> LstStyle;
    TXpgList<TCT_TextParagraph> Paras;

    /// The largest size that a regular run states, in points; 0 when none does.
    double MaxFontHeight() const;

    /// The regular runs, with nothing between them.
    QString AsPlainText() const;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_TextBody::BodyPr>("a:bodyPr"),
        Child<&TCT_TextBody::LstStyle>("a:lstStyle"),
        Child<&TCT_TextBody::Paras>("a:p"),
    };
};

} // namespace Dml
