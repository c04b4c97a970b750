#include "tests/spreadsheet/biff/DrawingBuilder.h"
#include "tests/spreadsheet/engine/EngineTest.h"

#include <QBuffer>

namespace {

class XlsWorkbook : public TEngineTest {
protected:
    /// Its sheet "Data" has a text box.
    XlsWorkbook() {
        constexpr int TextObject = 6;
        const QByteArray box = Obj(TextObject, 1) + Txo("Old ", "text");
        Book.LoadFromStream(AsBytes(OneSheet(Drawing({{Shape(Biff::TShape::TextBox, 9, {}), box}, {{}, {}}}))));
    }

    QString BiffSheetNames() {
        QStringList names;
        for (const auto& sheet : Book.BIFF()->Sheets)
            names << sheet->Name;
        return names.join(u',');
    }
};

} // namespace

TEST_F(XlsWorkbook, SheetsAndTheirTextBoxesFollowTheWorkbook) {
    Book.Add();
    Book.Insert(0, 2);
    Sheet(2).SetName("Renamed");
    EXPECT_EQ(BiffSheetNames(), "Sheet3,Sheet4,Renamed,Sheet2");
    Book.Delete(0);
    EXPECT_EQ(BiffSheetNames(), "Sheet4,Renamed,Sheet2");

    EXPECT_EQ(Sheet(1).Drawing().TextBoxPlainText(0), "Old text");
    Sheet(1).Drawing().SetTextBoxPlainText(0, QString(40000, u'x'));
    EXPECT_EQ(Book.BIFF()->GetSheet(1).DrawingObjects.Texts.at(0).Text().size(), 32767);
    EXPECT_ANY_THROW(Sheet(0).Drawing().TextBoxPlainText(0));
    Sheet(1).Clear();
    EXPECT_TRUE(Sheet(1).Drawing().BIFFDrawing()->Texts.empty());
}

TEST_F(XlsWorkbook, ANewPictureReachesThePictureStore) {
    QBuffer png;
    QImage picture(150, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(&png, "PNG");
    for (int index = 0; index < 3; ++index) {
        Sheet().Columns()[index].SetPixelWidth(100);
        Sheet().Rows()[index].SetPixelHeight(20);
    }
    Sheet().Drawing().InsertImage("red.png", png.data(), {.Col = 1, .Row = 1, .ColFraction = 0.25});

    const Biff::TMSOPicture& stored = Book.BIFF()->MSOPictures.Pictures.at(0);
    EXPECT_EQ(stored.Picture(), png.data());
    const Biff::TDrwAnchor& item = Sheet().Drawing().BIFFDrawing()->Pictures.at(0);
    EXPECT_EQ(item.Name, stored.Name);
    EXPECT_EQ(item.Shape->OPT.BlipId(), 1);
    EXPECT_EQ(item.Shape->SpId, 10u);
    const Biff::TMSOObjCLIENTANCHOR& at = *item.Shape->Anchor;
    EXPECT_EQ((std::vector<int>{at.Col1, at.Col1Offset, at.Row1, at.Row1Offset, at.Col2, at.Col2Offset, at.Row2,
                                at.Row2Offset}),
              (std::vector{1, 256, 1, 0, 2, 768, 2, 128}));
}

TEST_F(XlsWorkbook, TheVersionGoesWithTheBiffObject) {
    EXPECT_EQ(Book.MaxColCount(), 256);
    Book.SetVersion(xvExcel2007);
    EXPECT_EQ(Sheet().Drawing().BIFFDrawing(), nullptr);
    EXPECT_EQ(Book.MaxColCount(), 16384);

    Book.SetVersion(xvExcel97);
    EXPECT_EQ(BiffSheetNames(), "Sheet1");
    EXPECT_EQ(Sheet().Rows()[0].Height(), 255);
    const TXc12DataStyleSheet& styles = Sheet().Styles();
    const int currency = styles.StyleXFs[Sheet().Styles().AddOrGetStyle("currency").XF].NumFmt;
    EXPECT_EQ(Book.Texts().Mask(styles.NumFmts.Value(currency)).FormatNumber(-1234).Text, "-1,234.00 kr ");
    Book.Clear(1);
    EXPECT_EQ(Book.Version(), xvExcel2007);
}

TEST_F(XlsWorkbook, TypedFormulasKeepToTheLimitsOfTheFormat) {
    const struct {
        std::string typed;
        const char* refusal; // Empty where the formula is taken.
    } cases[] = {
        {"=XFD1", "Unknown name XFD1"},
        {"=SUM(A1:A70000)", "Unknown name A70000"},
        {"=IV65536+SUM(A:A)", ""},
        {"=IFERROR(1,2)+IFERROR(3,4)", ""},
        // The format has names for functions and cells alone.
        {"=LAMBDA(x,x)(1)", "LAMBDA has no form in an .xls workbook, which has no names for its parameters"},
        {"=LET(x,1,x+1)", "LET has no form in an .xls workbook, which has no names for its parameters"},
        {"=MAP(A2:A3,LAMBDA(v,v*2))", "LAMBDA has no form in an .xls workbook, which has no names for its parameters"},
        {"=CHOOSE(1,A2)(2)", "An .xls workbook calls a function only by its name"},
        {"=SEQUENCE(2)+XLOOKUP(1,A2:A3,B2:B3)", ""},
        {"=\"" + std::string(300, 'x') + "\"", "Strings can have max 255 characthers"},
    };
    TXLSWorksheet& sheet = Sheet();
    for (const auto& c : cases) {
        sheet.SetAsFloat(0, 0, 5);
        const QString typed = QString::fromStdString(c.typed);
        if (*c.refusal) {
            try {
                sheet.EnterText(0, 0, typed);
                ADD_FAILURE() << c.typed;
            } catch (const EError& error) {
                EXPECT_EQ(error.Message(), "Error in formula " + typed.mid(1) + "\n" + c.refusal);
            }
            EXPECT_EQ(sheet.GetAsVariant(0, 0), TXLSCellValue(5.0)) << c.typed;
        } else {
            sheet.EnterText(0, 0, typed);
            EXPECT_EQ(u'=' + sheet.GetAsFormula(0, 0), typed);
        }
    }
    // A workbook of the newer format has room for them.
    TZEZAridErozoZE5 newer;
    newer[0].EnterText(0, 0, "=XFD1+SUM(A2:A70000)");
    EXPECT_EQ(newer[0].GetAsFormula(0, 0), "XFD1+SUM(A2:A70000)");
}

TEST_F(XlsWorkbook, TypedFormulasCalculateFromTheTokensOfTheFormat) {
    // Relative references count from the cell, and a function the format has no number for is called by name.
    Book.Add().SetAsFloat(0, 0, 10);
    Book[1].SetName("Second");
    TXLSWorksheet& sheet = Sheet();
    sheet.SetAsFloat(0, 0, 2);
    const std::pair<const char*, TXLSCellValue> cases[] = {
        {"B1", 6.0}, {"C1", 8.0}, {"A2", 17.0}, {"B2", 10.0}, {"C2", QString("a2")}, {"D2", 3.0},
    };
    const char* typed[] = {"A1*3",    "SUM(A1:B1)",       "Second!A1+IFERROR(1/0,7)",
                           "$A$1+C1", "CONCAT(\"a\",A1)", "COUNTIFS(A1:C1,\">0\")"};
    for (size_t i = 0; i < std::size(typed); ++i) {
        const TXLSCellRef at = *ParseCellRef(std::string_view(cases[i].first));
        sheet.SetAsFormula(at.Col, at.Row, typed[i]);
    }
    Book.Calculate();
    for (size_t i = 0; i < std::size(typed); ++i) {
        const TXLSCellRef at = *ParseCellRef(std::string_view(cases[i].first));
        EXPECT_EQ(sheet.GetAsVariant(at.Col, at.Row), cases[i].second) << typed[i];
        EXPECT_EQ(sheet.GetAsFormula(at.Col, at.Row), typed[i]);
    }
}

TEST(XlsZoom, TheSheetOpensAtTheZoomItWasSavedAt) {
    const struct {
        int flags;
        int normalZoom; // In WINDOW2; 0 stands for 100 %.
        std::optional<std::pair<int, int>> scl;
        int shown;
    } cases[] = {
        {0x06B6, 0, std::nullopt, 100},
        {0x06B6, 0, std::pair(3, 4), 75},
        {0x06B6, 75, std::nullopt, 75},
        {0x06B6, 150, std::pair(3, 2), 150},
        {0x06B6, 0, std::pair(1, 0), 100},
        {0x06B6, 0, std::pair(9, 1), 400},
        // Left in page-break preview at 60 %, whose normal view is at 80 %.
        {0x0EB6, 80, std::pair(3, 5), 80},
    };
    for (const auto& c : cases) {
        QByteArray sheet = Record(TRecId::Window2, Words({c.flags, 0, 0, 64, 0, 60, c.normalZoom, 0, 0}));
        if (c.scl)
            sheet += Record(TRecId::Scl, Words({c.scl->first, c.scl->second}));
        TZEZAridErozoZE5 book;
        book.LoadFromStream(AsBytes(OneSheet(sheet + NumberCell(0, 0, 1))));
        EXPECT_EQ(book[0].Zoom(), c.shown) << c.normalZoom << " " << (c.scl ? c.scl->first : 0);
    }
}
