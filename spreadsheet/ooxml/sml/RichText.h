#pragma once

#include "spreadsheet/model/sheet/Comments.h"
#include "spreadsheet/model/sheet/SheetRecords.h"
#include "spreadsheet/ooxml/sml/Fonts.h"

inline TXpgLiterals XpgLiteralsOf(TXc12PhoneticType) {
    return {"halfwidthKatakana", "fullwidthKatakana", "hiragana", "noConversion"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12PhoneticAlignment) {
    return {"noControl", "left", "center", "distributed"};
}

namespace Sml {

/// A run of rich text.
struct TCT_RElt {
    std::optional<TXc12Font> RPr;
    QString T;

    static constexpr TXpgField Fields[] = {Child<&TCT_RElt::RPr, TCT_RPrElt>("rPr"),
                                           RequiredChildText<&TCT_RElt::T>("t")};
};

/// How some characters are pronounced.
struct TCT_PhoneticRun : TXc12PhoneticRun {
    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_PhoneticRun::Sb>("sb"),
        RequiredAttr<&TCT_PhoneticRun::Eb>("eb"),
        RequiredChildText<&TCT_PhoneticRun::Text>("t"),
    };
};

/// How pronunciations are shown.
struct TCT_PhoneticPr : TXc12PhoneticPr {
    TCT_PhoneticPr() { FontId = -1; }

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_PhoneticPr::FontId>("fontId"),
        Attr<&TCT_PhoneticPr::Type_>("type"),
        Attr<&TCT_PhoneticPr::Alignment>("alignment"),
    };
};

/// The text of a shared string, a cell or a comment: plain, in runs, or both.
struct TCT_Rst {
    std::string T;
    TXpgList<TCT_RElt> RXpgList;
    TXpgList<TCT_PhoneticRun> RPhXpgList;
    TCT_PhoneticPr PhoneticPr;

    bool IsEmpty() const { return T.empty() && RXpgList.IsEmpty(); }

    static constexpr TXpgField Fields[] = {
        ChildText<&TCT_Rst::T>("t"),
        Child<&TCT_Rst::RXpgList>("r"),
        Child<&TCT_Rst::RPhXpgList>("rPh"),
        Child<&TCT_Rst::PhoneticPr>("phoneticPr"),
    };
};

/// The root of the shared-strings part.
struct TCT_Sst {
    int Count = 0;
    int UniqueCount = 0;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_Sst::Count>("count"),
        Attr<&TCT_Sst::UniqueCount>("uniqueCount"),
        Streamed<TCT_Rst>("si"),
    };
};

/// A note on a cell.
struct TCT_Comment {
    std::optional<TXLSCellRef> Ref;
    int AuthorId = 0;
    QString Guid;
    TCT_Rst Text;

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_Comment::Ref>("ref"),
        RequiredAttr<&TCT_Comment::AuthorId>("authorId"),
        Attr<&TCT_Comment::Guid>("guid"),
        RequiredChild<&TCT_Comment::Text>("text"),
    };
};

/// The root of a sheet's comments part.
struct TCT_Comments {
    QStringList Authors;
    TXpgList<TCT_Comment> CommentList;

    static constexpr TXpgField Fields[] = {Within("authors", ChildText<&TCT_Comments::Authors>("author")),
                                           Within("commentList", Child<&TCT_Comments::CommentList>("comment"))};
};

} // namespace Sml
