#include "tests/spreadsheet/biff/BookBuilder.h"
#include "tests/spreadsheet/engine/EngineTest.h"
#include "tests/spreadsheet/ooxml/support/PackageBuilder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

class Clipboard : public TEngineTest {
protected:
    void Paste(const QString& format, const QByteArray& bytes, int col = 1, int row = 1) {
        QMimeData data;
        data.setData("text/html", "<p>not wanted</p>");
        data.setData(format, bytes);
        if (!data.hasText())
            data.setText("too late");
        Book.Clipboard().Paste(data, 0, col, row);
    }
};

QByteArray Biff8(const QByteArray& sheet) {
    const auto globals = [](int offset) {
        return Substream(0x05, Record(TRecId::BoundSheet, Words({offset, 0, 0}) + ShortText("Copy")));
    };
    TCompoundStorage root;
    root.AddStream("Workbook", globals(int(globals(0).size())) + Substream(0x10, sheet));
    return WriteCompoundFile(root);
}

QByteArray Formula(int row, int col, const QByteArray& result, int length = 3) {
    return Record(TRecId::Formula, Words({row, col, 0}) + result + Words({0, 0, 0, length}) + QByteArray(length, 0));
}

QByteArray Variable(qsizetype value) {
    return value < 128 ? QByteArray(1, char(value)) : char(value | 0x80) + Variable(value >> 7);
}

QByteArray Brt(int id, const QByteArray& body = {}) {
    return Variable(id) + Variable(body.size()) + body;
}

QByteArray BrtCell(int id, int col, const QByteArray& value) {
    return Brt(id, Words({col, 0, 0, 0}) + value);
}

QByteArray WideText(const QString& text) {
    return TByteWriter().U32(text.size()).Utf16(text).Take();
}

QByteArray Biff12(const QByteArray& sheet, const QString& target = "worksheets/sheet1.bin") {
    return TPackageBuilder()
        .Link("", "rId1", "officeDocument", "xl/workbook.bin")
        .Part("xl/workbook.bin", Brt(131))
        .Link("xl/workbook.bin", "rId1", "worksheet", target)
        .Part("xl/" + target, sheet)
        .Finish();
}

} // namespace

TEST_F(Clipboard, TextFieldsAreTyped) {
    const struct {
        const char* field;
        TXLSCellValue value;
        const char* shown;
    } cases[] = {
        {" 2.25 ", 2.25, "2.25"},
        {"1,5", 1.5, "1.5"},
        {"true", true, "TRUE"},
        {"#N/A", errNA, "#N/A"},
        {"#n/a", QString("#n/a"), "#n/a"},
        {"3/15/2024", 45366.0, "3/15/2024"},
        {"18:00", 0.75, "18:00"},
        {"3/15/2024 18:00", 45366.75, "3/15/2024 18:00"},
        {"2024-03-15", 45366.0, "3/15/2024"},
        {"15 Mar 2024", 45366.0, "3/15/2024"},
        {"Mar 15", QString("Mar 15"), "Mar 15"},
        {"=1+(", QString("=1+("), "=1+("},
    };
    int row = 0;
    for (const auto& c : cases) {
        Paste("text/plain", c.field, 0, ++row);
        EXPECT_EQ(Sheet().GetAsVariant(0, row), c.value) << c.field;
        EXPECT_EQ(Sheet().GetAsFmtString(0, row), c.shown) << c.field;
    }
}

TEST_F(Clipboard, TextLinesLandAtThePastePosition) {
    Fill("x,x,x\nx,=1+1,kept");
    QGuiApplication::clipboard()->setText("1\t\t3\r\n\r =SUM(B2,D2)\t\nlast");
    Book.Clipboard().PasteFromClipboard(0, 1, 1);
    EXPECT_EQ(Dump("B2:D5"), "1,kept,3||0|last");
    Book.CalculateChanges();
    EXPECT_EQ(Sheet().GetAsFloat(1, 3), 4);

    Paste("text/plain", "edge\tlost\nlost", XLSMaxCol, XLSMaxRow);
    EXPECT_EQ(Sheet().GetAsString(XLSMaxCol, XLSMaxRow), "edge");
}

TEST_F(Clipboard, Biff8GivesValuesAndResults) {
    QByteArray sheet = Record(TRecId::Dimensions, Words({10, 0, 13, 0, 3, 7, 0})) + NumberCell(10, 3, 1.5);
    sheet += Record(TRecId::MulRk, Words({10, 4, 0, 2 << 2 | 2, 0, 0, 3 << 2 | 2, 0, 0, 4 << 2 | 3, 0, 6}));
    sheet += Record(TRecId::Label, Words({11, 3, 0, 500}) + Hex("00") + "cut short");
    sheet += Record(TRecId::Number, Words({11, 3, 0}));
    sheet += Record(TRecId::Label, Words({11, 4, 0}) + Text("Łódź"));
    sheet += Record(TRecId::BoolErr, Words({11, 5, 0}) + Hex("07 01"));
    sheet += Record(TRecId::Rk, Words({11, 6, 0, 9 << 2 | 2, 0}));
    sheet += Substream(0x20, Record(TRecId::Dimensions, QByteArray(14, 0)) + NumberCell(0, 0, 99));
    sheet += Formula(12, 3, Words({0, 0, 0, 0xFFFF})) + Record(TRecId::String, Text("result"));
    sheet += Formula(12, 4, Words({1, 1, 0, 0xFFFF})) + Formula(12, 5, Double(7)) + Formula(12, 6, Double(8), 0);
    Paste("Biff8", Biff8(sheet));
    EXPECT_EQ(Dump("B2:E4"), "1.5,2,3,0.04|,Łódź,#DIV/0!,9|result,TRUE,7");
}

TEST_F(Clipboard, Biff12GivesValuesAndResults) {
    QByteArray sheet = Brt(129) + Brt(148, Words({4, 0, 5, 0, 2, 0, 5, 0})) + BrtCell(5, 9, Double(99)) + Brt(145);
    sheet += Brt(0, Words({4, 0})) + BrtCell(2, 2, Words({5 << 2 | 2, 0})) + BrtCell(9, 3, Double(0.5));
    sheet += BrtCell(4, 4, Hex("01")) + BrtCell(11, 5, Hex("2A")) + Brt(1024, QByteArray(20000, 5));
    sheet += Brt(0, Words({5, 0})) + BrtCell(6, 2, WideText("plain")) + BrtCell(62, 3, Hex("00") + WideText("rich"));
    sheet += BrtCell(8, 4, Words({0xFFFF, 0xFFFF})) + BrtCell(5, 5, Double(6)) + BrtCell(5, 6, Double(7)).chopped(1);
    Paste("application/x-qt-windows-mime;value=\"Biff12\"", Biff12(sheet));
    EXPECT_EQ(Dump("B2:E3"), "5,0.5,TRUE,#N/A|plain,rich,,6");
    EXPECT_EQ(Sheet().Dimension(), Area("B2:E3"));
}

TEST_F(Clipboard, UnusableDataPastesNothing) {
    const QByteArray cells = Brt(145) + BrtCell(5, 0, Double(1));
    Paste("BIFF12", Biff12(Brt(130) + cells));
    Paste("BIFF12", Biff12(Brt(129) + cells, "worksheets/sheet2.bin"));
    Paste("BIFF8", {});
    EXPECT_THROW(Paste("BIFF8", "no compound file"), EFormatError);
    EXPECT_THROW(Paste("BIFF8", WriteCompoundFile({})), EFormatError);
    EXPECT_THROW(Paste("BIFF12", TPackageBuilder().Part("other", "x").Finish()), EFormatError);
    EXPECT_TRUE(Sheet().IsEmpty());
}
