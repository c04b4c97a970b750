#include "spreadsheet/formula/biff/BiffEncoder.h"
#include "spreadsheet/formula/biff/BiffTranslator.h"
#include "tests/spreadsheet/formula/TestBook.h"

namespace {

using TKind = TBiffFormulaOwner::TKind;

class BiffFormula : public testing::Test, public TTestBook {
protected:
    BiffFormula() {
        using enum TExternalNames::TBookKind;
        AddName("Rate", "0.5");
        AddName("_xlfn.IFERROR", "");
        Manager.XLinks.Add().ExternalBook.DefinedNames = {{"EOMONTH"}};
        Manager.XLinks.AddXBook("prices.xls", {"List"});
        Manager.ExtNames97 = {{{Self}, {AddIn, 0}, {External, 1}}, {{0, 1, 2}, {1}, {2, 0, 0}, {0, -1, -1}}};
    }

    std::string Shown(const char* tokens, const char* extra = "", const TBiffFormulaOwner& owner = {}) {
        const QByteArray ptgs = TranslateBiffFormula(AsBytes(QByteArray::fromHex(tokens)),
                                                     AsBytes(QByteArray::fromHex(extra)), Context, owner);
        return Formulas.DecodeFormula(AsBytes(ptgs), 0).toStdString();
    }

    TBiffFormulaContext Context{Manager};
};

TEST_F(BiffFormula, Biff8TokensAreTranslated) {
    const TFormulaCase cases[] = {
        {"44 0000 00c0  19 40 0001  1e 0200  05", "A1* 2"},
        {"25 0000 ffff 0140 0140  19 10 0000", "SUM(B:B)"},
        {"1d 01  19 02 0800  17 02 00 61e9  19 08 0400  16  19 08 0300  42 03 0100", "IF(TRUE,\"aé\",)"},
        {"29 1300  24 0000 0000  2b 0000000000000000  10  15  41 4b00", "AREAS(($A$1,#REF!))"},
        {"3b 0000 0000 0100 00c0 01c0  5a 0200 0400 0000  5a 0300 0000 0000  42 03 0400",
         "SUM('My Sheet:Last'!A1:B2,[prices.xls]List!$A$5,#REF!)"},
        {"39 0100 0100 0000  43 0100 0000  1e 0100  42 03 ff00", "EOMONTH(Rate,1)"},
        {"23 0200 0000  1c 2a  1e 0000  42 03 ff00", "IFERROR(#N/A,0)"},
        {"18 0a 0000 0000  25 0100 0200 00c0 00c0  19 10 0000  18 06 0000 0100  05", "SUM(A2:A3)*#NAME?"},
        {"1d 01  41 ac00", "WHILE(TRUE)"},
        {"1e 0100  1e 0200  17 01 01 6400  41 5f01", "DATEDIF(1,2,\"d\")"},
    };
    for (const TFormulaCase& c : cases)
        EXPECT_EQ(Shown(c.Formula), c.Result);
    EXPECT_EQ(Shown("60 00000000000000",
                    "01 0100  01 000000000000f8bf  02 0100 00 78  04 0100000000000000  10 0700000000000000"),
              "{-1.5,\"x\";TRUE,#DIV/0!}");
}

TEST_F(BiffFormula, RelativeReferencesCountFromTheirOwner) {
    EXPECT_EQ(Shown("4c ffff ffc0  4c 0100 0080  03", "", {TKind::Shared, 2, 4}), "B4+$A6");
    EXPECT_EQ(Shown("3a 0000 ffff 00c0", "", {TKind::Name}), "'My Sheet:Last'!A1048576");
}

TEST_F(BiffFormula, Biff5TokensAreTranslated) {
    Context.IsBiff8 = false;
    Context.CodePage = 1251;
    Context.Sheets = {0, 2};
    EXPECT_EQ(Shown("44 01c0 02  17 01 df  08  5a ffff 0000000000000000 0100 0100 0000 00  08"), "C2&\"Я\"&Last!$A$1");
}

TEST_F(BiffFormula, DamagedTokensAreRefused) {
    for (const char* tokens :
         {"03", "44 00", "01 0000 0000", "1e 0100  42 05 0400", "41 f401", "60 00000000000000", "42 00 ff00"})
        EXPECT_THROW(Shown(tokens), EFormatError) << tokens;
}

TEST_F(BiffFormula, HostileFormulasAreCalculatedWithinBounds) {
    // The ends of FORMULA records: the size of the tokens, the tokens and their array constants.
    const struct {
        bool IsBiff8;
        const char* Record;
        const char* Formula;
        TXLSCellValue Result;
    } cases[] = {
        {false, "EQBFAwAF/jEyRUNvAAD/f0EwAA==", "TEXT($AX$4:AY15878,IV$12100:$DX$1)", QString()},
        // A search for each element of a million.
        {true, "LAAlAABQAALAEwBFSwAJAAAA//9FBwEKAAEAAAAEGUAAASUAAAEAAACAwEG9AA==",
         "DPRODUCT(C1:$T$81,$76:10-$B$264:$A$11, $A$1:DY2)", errNum},
    };
    for (const auto& c : cases) {
        Context.IsBiff8 = c.IsBiff8;
        const QByteArray record = QByteArray::fromBase64(c.Record);
        const TBytes tokens = AsBytes(record).subspan(2, uint8_t(record[0]) | uint8_t(record[1]) << 8);
        const QByteArray ptgs = TranslateBiffFormula(tokens, AsBytes(record).subspan(2 + tokens.size()), Context);
        EXPECT_EQ(Formulas.DecodeFormula(AsBytes(ptgs), 0).toStdString(), c.Formula);
        EXPECT_EQ(Formulas.EvaluateFormula(AsBytes(ptgs), 0, {5, 5}, {5, 5}), c.Result) << c.Formula;
    }
    // Criteria of millions of rows cost what a formula may spend, not all memory.
    const QByteArray criteria = Formulas.EncodeFormula(u"DPRODUCT(A65536:E30,1,DA65536:C14--1)", 0);
    EXPECT_EQ(Formulas.EvaluateFormula(AsBytes(criteria), 0, {5, 5}, {5, 5}), TXLSCellValue(errNum));
}

TEST_F(BiffFormula, FormulasAreEncodedAsBiff8) {
    EXPECT_EQ(TEncodeFormula(Manager).Encode(u"SUM(A1,B$2:C3)+ABS(Last!A1)*70000", 0),
              QByteArray::fromHex("24 0000 00c0  25 0100 0200 0140 02c0  42 02 0400  5a 0400 0000 00c0  41 1800"
                                  "1f 000000000017f140  05  03"));
    EXPECT_EQ(Manager.ExtNames97.ExternSheets.back().FirstSheet, 2);
    EXPECT_EQ(TEncodeFormula(Manager).Encode(u"#SPILL!", 0), QByteArray::fromHex("1c 2a"));
}

TEST_F(BiffFormula, FormulasAreEncodedAsBiff5) {
    const char* text = "SUM(A1,B$2:C3,D:D,Last!A1,[prices.xls]List!$A$5)&\"é\"&Rate";
    Context.IsBiff8 = false;
    Context.Sheets = {0, 1, 2};
    EXPECT_EQ(Shown(TEncodeFormula(Manager).Encode(QString(text), 0, TBiffClass::Value, fvExcel95).toHex().constData()),
              text);
}

TEST_F(BiffFormula, WhatCannotBeEncodedIsRefusedByNumber) {
    TEncodeFormula encoder(Manager);
    EXPECT_THROW(encoder.Encode(u"{1}", 0), EError);
    std::vector<int> codes;
    encoder.OnFormulaError = [&](int code, const QString&) { codes.push_back(code); };
    for (const char* text : {"SUM(1", "IW1", "Nobody", "(1", "ABS()", " "})
        EXPECT_TRUE(encoder.Encode(QString(text), 0).isEmpty());
    EXPECT_EQ(codes, (std::vector{3, 7, 7, 11, 17, 18}));
}

TEST_F(BiffFormula, CallsByNameReachTheTablesFunctions) {
    for (const auto& [tokens, result] : {std::pair("39 0100 0100 0000  1e 3c00  1e 0100  42 03 ff00", 91.0),
                                         std::pair("23 0200 0000  1c 2a  1e 0400  42 03 ff00", 4.0)}) {
        const QByteArray ptgs = TranslateBiffFormula(AsBytes(QByteArray::fromHex(tokens)), {}, Context, {});
        EXPECT_EQ(Formulas.EvaluateFormula(AsBytes(ptgs), 0, {5, 5}, {5, 5}), TXLSCellValue(result)) << tokens;
    }
}

TEST_F(BiffFormula, NewerFunctionsAreCalledByName) {
    TEncodeFormula encoder(Manager);
    EXPECT_EQ(encoder.Encode(u"IFERROR(#N/A,0)+EOMONTH(Rate,1)", 0),
              QByteArray::fromHex("23 0200 0000  1c 2a  1e 0000  42 03 ff00  39 0100 0100 0000  43 0100 0000  1e 0100"
                                  "42 03 ff00  03"));
    // What the workbook does not name yet is added: an add-in's function to the add-in, any other to its names.
    const char* text = "MYFUNC(WORKDAY(1,2),SUMIFS(A1:A2,B1:B2,1))+IFERROR(1,2)";
    EXPECT_EQ(Shown(encoder.Encode(QString(text), 0).toHex().constData()), text);
    EXPECT_EQ(Manager.XLinks[0].ExternalBook.DefinedNames.back().Name, "WORKDAY");
    const TXc12DefinedNames& names = Manager.Workbook.DefinedNames;
    EXPECT_TRUE(names[names.FindIdInSheet(u"_xlfn.SUMIFS", -1)].Hidden);
    EXPECT_GE(names.FindIdInSheet(u"MYFUNC", -1), 0);
    EXPECT_EQ(names.Count(), 4);
}

} // namespace
