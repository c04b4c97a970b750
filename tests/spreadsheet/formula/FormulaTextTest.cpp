#include "spreadsheet/formula/chain/DependencyGraph.h"
#include "spreadsheet/formula/text/Dumps.h"
#include "spreadsheet/formula/tokens/ReferenceAdjusting.h"
#include "tests/spreadsheet/formula/TestBook.h"

namespace {

class FormulaText : public testing::Test, public TTestBook {
protected:
    FormulaText() {
        AddName("Größe", "Data!$A$1:$B$2");
        AddName("Local", "5", 2);
        AddTable("Sales", "A1:B4", {"Net amount", "No. #"}, 0);
        Manager.XLinks.AddXBook("other book.xlsx", {"Prices", "Old prices"});
        Formulas.CompileNames();
    }

    std::string Rewritten(const char* text, const std::function<void(std::span<uint8_t>)>& change = {}) {
        QByteArray ptgs = Formulas.EncodeFormula(QString(text), 0);
        if (change)
            change({reinterpret_cast<uint8_t*>(ptgs.data()), size_t(ptgs.size())});
        return Formulas.DecodeFormula(AsBytes(ptgs), 0, true).toStdString();
    }
};

TEST_F(FormulaText, ComesBackAsItWasWritten) {
    for (const char* text : {"1+2*(3-A1)^-2%",
                             "A1 + SUM( B$1, $C2)",
                             "LOG10(100)&TRUE()&\"a\"\"b\"",
                             "IF(,,)",
                             "{1,-2.5;\"x\",#N/A}",
                             "SUM((A1:B2 B1:C3,XFD1048576))",
                             "A:$C",
                             "$2:3",
                             "A1:INDEX(B:B,2)",
                             "'My Sheet'!A1+SUM('Data:My Sheet'!A1:B2)",
                             "Data!A1:Data!B2",
                             "Data!#REF!",
                             "Größe+Last!Local+Unknown",
                             "[1]Prices!$A$1+'[1]Old prices'!A1:B2+[1]!Rate",
                             "Sales[Net amount]*Sales[[#This Row],[No. '#]]",
                             "Sales[[#Headers],[#Data],[Net amount]:[No. '#]]",
                             "Sales[]",
                             "[1]!'bid, it''s 1'+[1]!'A1'",
                             "MYFUNC(1,XFE1)",
                             "1E+100+0.0001+0.000015+1.5E-16",
                             "IF(#SPILL!,#CALC!)"})
        EXPECT_EQ(Rewritten(text), text);
}

TEST_F(FormulaText, IsShownInItsUsualSpelling) {
    const TFormulaCase cases[] = {
        {"sum(a1,true)", "SUM(A1,TRUE)"},
        {"_xlfn.CHISQ.INV.RT(.5,1.)", "CHISQ.INV.RT(0.5,1)"},
        {"_xlfn._xlws.SORT(A1)", "SORT(A1)"},
        {"#REF!A1+1", "#REF!+1"},
        {"Sales[@[Net amount]]", "Sales[[#This Row],[Net amount]]"},
        {"[0]!größe", "Größe"},
        {"123456789012345678+0.00001", "1.23456789012346E+17+0.00001"},
        {"1E-10+1e-12-1.25E-6*1E-15", "0.0000000001+0.000000000001-0.00000125*0.000000000000001"},
        {"999999999999999+1E15+-1.5e-16", "999999999999999+1E+15+-1.5E-16"},
    };
    for (const TFormulaCase& c : cases)
        EXPECT_EQ(Rewritten(c.Formula), c.Result);
}

TEST_F(FormulaText, UsesTheSeparatorsOfTheRegion) {
    Manager.Locale = TXLSLocale::From(QLocale(QLocale::German));
    const QString typed = "SUM(1,5;{1\\TRUE;2\\3};'[other book.xlsx]Prices'!A1)";
    const QByteArray ptgs = Formulas.EncodeUserFormula(typed, 0);
    EXPECT_EQ(ptgs, Formulas.EncodeFormula(u"SUM(1.5,{1,TRUE;2,3},[1]Prices!A1)", 0));
    EXPECT_EQ(Formulas.DecodeFormula(AsBytes(ptgs), 0), typed);
}

TEST_F(FormulaText, NamesTheBooksNameWhereOneOfTheSheetsHidesIt) {
    AddName("Rate", "1");
    AddName("Rate", "2", 2);
    Formulas.CompileNames();
    for (const int sheet : {0, 2}) {
        const QString written =
            Formulas.DecodeFormula(AsBytes(Formulas.EncodeFormula(u"[0]!Rate+Last!Rate", sheet)), sheet);
        EXPECT_EQ(written, sheet == 2 ? "[0]!Rate+Rate" : "Rate+Last!Rate");
        EXPECT_EQ(Formulas.EncodeFormula(written, sheet), Formulas.EncodeFormula(u"[0]!Rate+Last!Rate", sheet));
    }
}

TEST_F(FormulaText, NamesALinkedBookByItsFileName) {
    for (const char* target : {"file:///C:/books/source%20book.xlsx", "C:\\books\\source book.xlsx"}) {
        Manager.XLinks.AddXBook(target, {"Data"});
        const int link = int(Manager.XLinks.size()) - 1;
        const QByteArray ptgs = Formulas.EncodeFormula(QString("[%1]Data!B2").arg(link + 1), 0);
        const QString shown = Formulas.DecodeFormula(AsBytes(ptgs), 0);
        EXPECT_EQ(shown, "'[source book.xlsx]Data'!B2") << target;
        // Typed back, it is the same book.
        EXPECT_EQ(Formulas.EncodeUserFormula(shown, 0), ptgs);
        Manager.XLinks.pop_back();
    }
}

TEST_F(FormulaText, FaultsAreReportedByNumber) {
    const std::pair<QString, int> cases[] = {
        {"#FOO", 4001},
        {"1E+", 4002},
        {"\"open", 4004},
        {"{1,A1}", 4005},
        {"1+", 4006},
        {"SUM(1", 4007},
        {"2*-", 4008},
        {"[9]X!A1", 4012},
        {"[-2147483648]X!A1", 4012},
        {"'Data!A1", 4013},
        {"Nowhere!A1", 4016},
        {"(1,2)", 4018},
        {"IF(1)", 4020},
        {"ABS(1,2)", 4021},
        {"{1,2;3}", 4022},
        {"Nope[a]", 4024},
        {"Sales[a]", 4025},
        {"Sales[#X]", 4026},
        {"Sales[[a", 4027},
        {QString(100000, '('), 4034},
        {QString("1+").repeated(20000) + "1", 4006},
    };
    for (const auto& [text, code] : cases) {
        EXPECT_TRUE(Formulas.EncodeUserFormula(text, 0).isEmpty());
        EXPECT_EQ(int(Manager.Errors.LastError), code) << qPrintable(text.left(20));
    }
}

TEST_F(FormulaText, ReferencesAreFoundInUnfinishedText) {
    QStringList found;
    const QString text = "SUM(B2, Last!C1:D3, Größe, 5*(";
    for (const TFormulaReferenceSpan& span : Formulas.FindReferences(text, 1))
        found << QString("%1=%2!%3")
                     .arg(text.mid(span.Begin, span.End - span.Begin))
                     .arg(span.Cells.SheetIndex)
                     .arg(CellAreaToRefStr(span.Cells.Area));
    EXPECT_EQ(found.join(' ').toStdString(), "B2=1!B2 Last!C1:D3=2!C1:D3 Größe=0!A1:B2");
}

TEST_F(FormulaText, ReferencesFollowCellsAndSheets) {
    EXPECT_EQ(Rewritten("A1+$B$2+Last!C$3+SUM(A:A,1:1)", [](auto ptgs) { AdjustCell(ptgs, 1, 1); }),
              "B2+$B$2+Last!D$3+SUM(B:B,2:2)");
    EXPECT_EQ(Rewritten("A1+A2", [](auto ptgs) { AdjustCell(ptgs, -1, 0); }), "#REF!+A1");
    EXPECT_EQ(Rewritten("A4+$A$5+Last!A5+SUM(A1:A9,A:A)",
                        [](auto ptgs) {
                            AdjustCellInsertRows(ptgs, 0, {0, 4, 2});
                        }),
              "A4+$A$7+Last!A5+SUM(A1:A11,A:A)");
    EXPECT_EQ(Rewritten("A1+B1+D1+SUM(A1:C1,C1:E1)",
                        [](auto ptgs) {
                            AdjustCellInsertCols(ptgs, 0, {0, 1, -2});
                        }),
              "A1+#REF!+B1+SUM(A1:A1,B1:C1)");
    EXPECT_EQ(Rewritten("'My Sheet'!A1+SUM(Data:Last!A1)", [](auto ptgs) { AdjustSheetIndex(ptgs, -1, 1); }),
              "#REF!+SUM('Data:My Sheet'!A1)");
}

TEST_F(FormulaText, CanBeTakenApartForFindingFaults) {
    EXPECT_EQ(DumpTokens(u"F(1+A1 B1,)").join('|').toStdString(),
              "[func] F(|[const num] 1|[op] +|[ref] A1|[op] {Intersect}|[ref] B1|[arg sep]|[right par]");
    const TFormulaBook book(Manager);
    EXPECT_EQ(DumpPtgs(book, AsBytes(Formulas.EncodeFormula(u"IF(-A1 B1,, {1,2})*2", 0))).join(' ').toStdString(),
              "A1 B1 {I} u- {,} 1 2 {ws} {a[2:1]} IF 2 *");
    Fill("A1", "1,=A1*2,=SUM(A1:B1)");
    Formulas.CompileFormulas();
    EXPECT_EQ(TDependencyGraph(book).DepListAsText(), "0!C1->0!B1\r\n");
}

TEST_F(FormulaText, DamagedTokensCostOnlyTheirCell) {
    const QByteArray sound = Formulas.EncodeFormula(u"IF(Größe,SUM({1,2},Last!A1:B2),\"x\")&Sales[Net amount]", 0);
    Set("D2", "=1+1");
    for (int at = 0; at < sound.size(); ++at) {
        for (const QByteArray& damaged : {sound.left(at + 1), QByteArray(sound).replace(at, 1, "\xFF", 1)}) {
            Cells().StoreFormula(3, 0, 0, {.Ptgs = damaged});
            Formulas.CellFormulaText(0, 3, 0);
            Formulas.Calculate();
        }
    }
    EXPECT_EQ(Get("D1:D2"), "#VALUE!|2");
}

} // namespace
