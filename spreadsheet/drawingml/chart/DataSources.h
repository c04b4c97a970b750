#pragma once

#include "spreadsheet/drawingml/chart/Values.h"
#include "spreadsheet/drawingml/main/Text.h"

namespace DmlChart {

/// The text at one index.
struct TCT_StrVal {
    int Idx = 0;
    QString V;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_StrVal::Idx>("idx"),
                                           RequiredChildText<&TCT_StrVal::V>("c:v")};
};

/// The number at one index, as it is written.
struct TCT_NumVal {
    int Idx = 0;
    QString FormatCode;
    QString V;

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_NumVal::Idx>("idx"),
        Attr<&TCT_NumVal::FormatCode>("formatCode"),
        RequiredChildText<&TCT_NumVal::V>("c:v"),
    };
};

/// Texts, in the file's order. Indices may be missing.
struct TCT_StrData {
    TXpgChild<TCT_UnsignedInt> PtCount;
    TXpgList<TCT_StrVal> PtXpgList;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_StrData::PtCount>("c:ptCount"),
        Child<&TCT_StrData::PtXpgList>("c:pt"),
        Child<&TCT_StrData::ExtLst>("c:extLst"),
    };
};

/// Numbers, in the file's order. Indices may be missing.
struct TCT_NumData {
    QString FormatCode;
    TXpgChild<TCT_UnsignedInt> PtCount;
    TXpgList<TCT_NumVal> PtXpgList;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        ChildText<&TCT_NumData::FormatCode>("c:formatCode"),
        Child<&TCT_NumData::PtCount>("c:ptCount"),
        Child<&TCT_NumData::PtXpgList>("c:pt"),
        Child<&TCT_NumData::ExtLst>("c:extLst"),
    };
};

/// One level of nested categories.
struct TCT_Lvl {
    TXpgList<TCT_StrVal> PtXpgList;

    static constexpr TXpgField Fields[] = {Child<&TCT_Lvl::PtXpgList>("c:pt")};
};

/// Nested categories, the innermost level first.
struct TCT_MultiLvlStrData {
    TXpgChild<TCT_UnsignedInt> PtCount;
    TXpgList<TCT_Lvl> LvlXpgList;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_MultiLvlStrData::PtCount>("c:ptCount"),
        Child<&TCT_MultiLvlStrData::LvlXpgList>("c:lvl"),
        Child<&TCT_MultiLvlStrData::ExtLst>("c:extLst"),
    };
};

/// A reference to cells, and the texts that they held.
struct TCT_StrRef {
    QString F;
    TXpgChild<TCT_StrData> StrCache;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        RequiredChildText<&TCT_StrRef::F>("c:f"),
        Child<&TCT_StrRef::StrCache>("c:strCache"),
        Child<&TCT_StrRef::ExtLst>("c:extLst"),
    };
};

/// A reference to cells, and the numbers that they held.
struct TCT_NumRef {
    QString F;
    TXpgChild<TCT_NumData> NumCache;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        RequiredChildText<&TCT_NumRef::F>("c:f"),
        Child<&TCT_NumRef::NumCache>("c:numCache"),
        Child<&TCT_NumRef::ExtLst>("c:extLst"),
    };
};

/// A reference to cells, and the nested categories that they held.
struct TCT_MultiLvlStrRef {
    QString F;
    TXpgChild<TCT_MultiLvlStrData> MultiLvlStrCache;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        RequiredChildText<&TCT_MultiLvlStrRef::F>("c:f"),
        Child<&TCT_MultiLvlStrRef::MultiLvlStrCache>("c:multiLvlStrCache"),
        Child<&TCT_MultiLvlStrRef::ExtLst>("c:extLst"),
    };
};

/// Where a series' values come from.
struct TCT_NumDataSource {
    TXpgChild<TCT_NumRef> NumRef;
    TXpgChild<TCT_NumData> NumLit;

    static constexpr TXpgField Fields[] = {Child<&TCT_NumDataSource::NumRef>("c:numRef"),
                                           Child<&TCT_NumDataSource::NumLit>("c:numLit")};
};

/// Where a series' categories or x values come from.
struct TCT_AxDataSource {
    TXpgChild<TCT_MultiLvlStrRef> MultiLvlStrRef;
    TXpgChild<TCT_NumRef> NumRef;
    TXpgChild<TCT_NumData> NumLit;
    TXpgChild<TCT_StrRef> StrRef;
    TXpgChild<TCT_StrData> StrLit;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_AxDataSource::MultiLvlStrRef>("c:multiLvlStrRef"),
        Child<&TCT_AxDataSource::NumRef>("c:numRef"),
        Child<&TCT_AxDataSource::NumLit>("c:numLit"),
        Child<&TCT_AxDataSource::StrRef>("c:strRef"),
        Child<&TCT_AxDataSource::StrLit>("c:strLit"),
    };
};

/// The name of a series.
struct TCT_SerTx {
    TXpgChild<TCT_StrRef> StrRef;
    QString V;

    static constexpr TXpgField Fields[] = {Child<&TCT_SerTx::StrRef>("c:strRef"),
                                           ChoiceText<&TCT_SerTx::V, &TCT_SerTx::StrRef>("c:v")};
};

/// The text of a title or label.
struct TCT_Tx {
    TXpgChild<TCT_StrRef> StrRef;
    TXpgChild<Dml::TCT_TextBody> Rich;

    static constexpr TXpgField Fields[] = {Child<&TCT_Tx::StrRef>("c:strRef"), Child<&TCT_Tx::Rich>("c:rich")};
};

} // namespace DmlChart
