#include "BuildSettings.h"
#include "tests/spreadsheet/biff/BookBuilder.h"

namespace {

QByteArray FormulaCell(int row, int col, const QByteArray& result, const QByteArray& tokens) {
    return Record(TRecId::Formula, Words({row, col, 0}) + result + Words({0, 0, 0, int(tokens.size())}) + tokens);
}

const QByteArray TextResult = Hex("000000000000FFFF");

QByteArray InCompoundFile(const char* name, const QByteArray& stream) {
    TCompoundStorage root;
    root.AddStream(name, stream);
    root.AddStorage("Other").AddStream("Kept", "x");
    return WriteCompoundFile(root);
}

/// Encrypts all after the first record, which is followed by a new FILEPASS record.
QByteArray Encrypted(const QByteArray& stream, const QString& password) {
    return RunProgram("python3",
                      {"-c", R"(
import hashlib, struct, sys
md5 = lambda data: hashlib.md5(data).digest()
salt, verifier, plain = bytes(range(16)), b'v' * 16, sys.stdin.buffer.read()
key = md5((md5(sys.argv[1].encode('utf-16-le'))[:5] + salt) * 16)[:5]
def block(number):
    k, s, j, out = md5(key + struct.pack('<I', number)), list(range(256)), 0, []
    for i in range(256):
        j = (j + s[i] + k[i % 16]) % 256
        s[i], s[j] = s[j], s[i]
    j = 0
    for n in range(1, 1025):
        i = n % 256
        j = (j + s[i]) % 256
        s[i], s[j] = s[j], s[i]
        out.append(s[(s[i] + s[j]) % 256])
    return out
stream = sum(map(block, range(8)), [])
check = bytes(a ^ b for a, b in zip(verifier + md5(verifier), stream))
data = bytearray(plain[:12] + struct.pack('<5H', 0x2F, 54, 1, 1, 1) + salt + check + plain[12:])
at = 70
while at < len(data):
    kind, size = struct.unpack_from('<HH', data, at)
    for p in range(at + 4 + {0x809: size, 0x85: 4}.get(kind, 0), at + 4 + size):
        data[p] ^= stream[p]
    at += 4 + size
sys.stdout.buffer.write(data))",
                       password},
                      stream);
}

} // namespace

TEST(XlsCells, EveryKindOfValue) {
    QByteArray cells = NumberCell(0, 0, 1.5);
    cells += Record(TRecId::MulRk, Words({1, 0}) + Hex("00000100F03F 0000EEFFFFFF 000093010000") + Words({2}));
    cells += Record(TRecId::BoolErr, Words({2, 0, 0, 0x0001})) + Record(TRecId::BoolErr, Words({2, 1, 0, 0x012A}));
    cells += Record(TRecId::Label, Words({3, 0, 0}) + Text("Größe"));
    cells += NumberCell(4, 0, std::nan(""));
    TLoadedBook book(InCompoundFile("Workbook", OneSheet(cells)));
    const std::pair<const char*, TXLSCellValue> expected[] = {
        {"A1", 1.5},   {"A2", 0.01}, {"B2", -5.0}, {"C2", 1.0}, {"A3", true}, {"B3", errNA}, {"A4", QString("Größe")},
        {"A5", errNum}};
    for (const auto& [cell, value] : expected)
        EXPECT_EQ(book.Value(cell), value) << cell;
    EXPECT_EQ(book.Book.ExtraObjects.Storages.front().Streams.at(0).Content, "x");
}

TEST(XlsCells, SharedStringsContinueInAnotherWidth) {
    QByteArray strings = Record(TRecId::Sst, Words({9, 0, 9, 0}) + Hex("0400 0C 0100 02000000") + "ab");
    strings += Record(TRecId::Continue, Hex("01 1404 3004 0200"));
    strings += Record(TRecId::Continue, Hex("0000 FFFF"));
    strings += Record(TRecId::Continue, Hex("0100 00") + "z");
    const QByteArray cells =
        Record(TRecId::LabelSst, Words({0, 0, 0, 0, 0})) + Record(TRecId::LabelSst, Words({0, 1, 0, 1, 0}));
    TLoadedBook book(OneSheet(cells, strings));
    EXPECT_EQ(book.Value("A1"), TXLSCellValue(QString("abДа")));
    EXPECT_EQ(book.Value("B1"), TXLSCellValue(QString("z")));
    EXPECT_EQ(book.Model.SST.GetFontRuns(0)[0].Index, 2);
}

TEST(XlsFormulas, SharedArrayAndTableFormulasKeepTheirResults) {
    QByteArray cells = FormulaCell(0, 1, Double(1), Hex("01 0000 0100"));
    cells += Record(TRecId::ShrFmla, Hex("0000 0100 01 01 0002 0500 4C 0000 FFC0"));
    cells += FormulaCell(1, 1, Double(2), Hex("01 0000 0100"));
    for (const int col : {2, 3}) {
        cells += FormulaCell(0, col, TextResult, Hex("01") + Words({0, col}));
        cells += Record(TRecId::Array, Words({0, 1, col * 0x101, 0, 0, 0, 3}) + Hex("1E") + Words({col}));
        cells += Record(TRecId::String, Words({2}) + Hex("00 61")) + Record(TRecId::Continue, Hex("01 6200"));
    }
    cells += FormulaCell(1, 2, Hex("020007000000FFFF"), Hex("01 0000 0200"));
    cells += FormulaCell(4, 1, TextResult, Hex("02 0400 0100"));
    cells += Record(TRecId::Table, Words({4, 4, 0x0101, 0, 8, 0, 0, 0})) + Record(TRecId::String, Text("t"));
    cells += FormulaCell(5, 0, Double(7), Hex("FF"));
    cells += FormulaCell(6, 0, TextResult, Hex("60 00000000000000"));
    cells += Record(TRecId::Continue, Hex("00 0000 02") + Text("c")) + Record(TRecId::String, Text("c"));
    TLoadedBook book(OneSheet(cells));

    EXPECT_EQ(book.Formula("B2"), "A2");
    EXPECT_EQ(book.Value("D1"), TXLSCellValue(QString("ab")));
    EXPECT_EQ(book.Value("C2"), TXLSCellValue(errDiv0));
    EXPECT_EQ(book.Formula("C2"), book.Formula("C1"));
    EXPECT_EQ(book.Value("B5"), TXLSCellValue(QString("t")));
    EXPECT_TRUE(book.Formula("B5").contains("TABLE(,A9)")) << book.Formula("B5");
    EXPECT_EQ(book.Value("A6"), TXLSCellValue(7.0)) << "A damaged formula keeps its result.";
    EXPECT_EQ(book.Formula("A7"), "{\"c\"}");
    EXPECT_EQ(book.Value("A7"), TXLSCellValue(QString("c")));
}

TEST(XlsFormulas, ChartsDoNotShiftSheetsOrReferences) {
    QByteArray globals = BoundSheet("First") + BoundSheet("Chart", 2) + BoundSheet("Sheet1");
    globals += Record(TRecId::SupBook, Words({3, 0x0401}));
    globals += Record(TRecId::SupBook, Words({1}) + Text("\001\001Cdir\003b.xls") + Text("Far"));
    globals += Record(TRecId::Xct, Words({1, 0})) + Record(TRecId::Crn, Hex("00 00 0000 01") + Double(4));
    globals += Record(TRecId::ExternSheet, Words({2, 0, 2, 2, 1, 0, 0}));
    globals += Record(TRecId::Name, "damaged");
    globals += Record(TRecId::Name, Hex("2000 00 01 0700 0000 0300 00000000 00 01 3A 0000 0000 0000"));
    QByteArray first = Substream(0x20, NumberCell(0, 0, 99));
    first +=
        FormulaCell(1, 0, Double(0), Hex("3A 0000 0000 00C0")) + FormulaCell(2, 0, Double(0), Hex("3A 0100 0000 00C0"));
    first += FormulaCell(3, 0, Double(0), Hex("23 0200 0000"));
    TLoadedBook book(Substream(0x05, globals) + Substream(0x10, first) + Substream(0x20, {}) +
                     Substream(0x10, NumberCell(0, 0, 3)));

    ASSERT_EQ(book.Model.Worksheets.Count(), 2);
    EXPECT_EQ(book.Book.SheetCharts.front().Name, "Chart");
    EXPECT_EQ(book.Value("A1"), TXLSCellValue());
    EXPECT_EQ(book.Value("A1", 1), TXLSCellValue(3.0));
    EXPECT_EQ(book.Formula("A2"), "Sheet1!A1");
    EXPECT_TRUE(book.Formula("A4").endsWith("Auto_Open"));
    EXPECT_EQ(book.Model.Workbook.DefinedNames[1].LocalSheetId, 1);
    EXPECT_EQ(book.Model.XLinks.at(0).ExternalBook.Filename, "C:\\dir\\b.xls");
    TXLSFormulaHandler(book.Model).Calculate();
    EXPECT_EQ(book.Value("A3"), TXLSCellValue(4.0));
    EXPECT_EQ(book.Book.EncodeFormula(u"sheet1!$B$1", 0), Hex("5A 0000 0000 0100"));
}

TEST(XlsStyles, FontsFormatsAndThePalette) {
    QByteArray globals;
    for (int i = 0; i < 5; ++i)
        globals += Record(TRecId::Font, Words({200 + 20 * i, 2, 10, 700, 1, 0x21, 0}) + ShortText("Arial"));
    globals += Record(TRecId::Format, Words({164}) + Text("0.0"));
    globals += Record(TRecId::Xf, "cut");
    globals += Record(TRecId::Xf, Words({5, 164, 1, 0x2D1A, 3, 0x0002, 0x0008, 0, 0x0400, 0x2089}));
    globals += Record(TRecId::Palette, Words({2}) + Hex("00000000 11223300"));
    TLoadedBook book(OneSheet(NumberCell(0, 0, 1, 1), globals));

    const TXc12DataStyleSheet& styles = book.Model.StyleSheet;
    const int xf = book.Model.Worksheets[0].Cells.FindCell(0, 0)->Style();
    EXPECT_EQ(styles.FontOf(xf).Size, 14) << "There is no font number 4.";
    EXPECT_EQ(styles.FontOf(xf).Style, TXc12FontStyles({xfsBold, xfsItalic}));
    EXPECT_EQ(styles.NumberFormatOf(xf), "0.0");
    EXPECT_EQ(styles.XFs[xf].Alignment, TXc12CellAlignment(chaCenter, cvaCenter, 45, {foWrapText}, 3));
    EXPECT_EQ(styles.BorderOf(xf).Left.Style, cbsMedium);
    EXPECT_EQ(styles.FillOf(xf).PatternType, efpSolid);
    EXPECT_EQ(styles.Palette.Xc12ColorToRRGGBB(styles.FillOf(xf).FgColor), 0x112233u);
}

TEST(XlsSettings, ViewsPrintingAndLinks) {
    QByteArray sheet = Record(TRecId::Window2, Words({0x0008, 0, 0, 64, 0, 0, 0, 0, 0}));
    sheet += Record(TRecId::Pane, Words({1, 2, 2, 1, 0}));
    sheet +=
        Record(TRecId::UserSViewBegin) + Record(TRecId::Pane, Words({9, 9, 9, 9, 0})) + Record(TRecId::UserSViewEnd);
    sheet += Record(TRecId::HorizontalPageBreaks, Words({1, 10, 0, 255})) + Record(TRecId::Header, Text("&P"));
    sheet += Record(TRecId::DefColWidth, Words({9})) + Record(TRecId::DefColWidth, Words({10, 0}));
    sheet += Record(TRecId::MergedCells, Words({2, 0, 1, 0, 1, 0, 1, 0, 1})) + Record(TRecId::Selection, "?");
    sheet += Record(TRecId::HLink, Words({0, 0, 0, 0}) + QByteArray(20, 0) + Words({1, 0}) + Hex("03030000") +
                                       QByteArray(12, 0) + Words({2, 6, 0}) + "a.xls" + QByteArray(29, 0));
    sheet += Record(TRecId::HLinkTooltip, QByteArray(10, 0) + Words({'T', 0}));
    TLoadedBook book(OneSheet(sheet));

    TXc12DataWorksheet& model = book.Model.Worksheets[0];
    EXPECT_TRUE(model.View().Pane.IsFrozen());
    EXPECT_EQ(model.View().Pane.YSplit, 2);
    EXPECT_EQ(model.RowBreaks.at(0).Id, 10);
    EXPECT_EQ(model.HeaderFooter.OddHeader, "&P");
    EXPECT_EQ(model.MergedCells.DelimitedText(), "A1:B2");
    EXPECT_EQ(model.Hyperlinks.at(0).Address, "..\\..\\a.xls");
    EXPECT_EQ(model.Hyperlinks.at(0).Tooltip, "T");
    EXPECT_EQ(book.Sheet().Records.FindRecord(TRecId::DefColWidth)->Body, Words({10, 0}));
    EXPECT_EQ(book.Sheet().Records.Records().back().Id, TRecId::Eof);
}

TEST(XlsVersions, EarlyFilesAreReadInTheirCodePage) {
    const QByteArray codePage = Record(TRecId::CodePage, Words({1251}));
    const QByteArray label = Record(TRecId::Label, Words({0, 0, 0, 2}) + "\xC4\xE0");
    const QByteArray note = Record(TRecId::Note, Words({0, 0, 1}) + "n");
    const QByteArray files[] = {
        InCompoundFile("Book",
                       Substream(0x05, codePage + Record(TRecId::Xct, Words({1})) + Record(TRecId::Crn), 0x0500) +
                           Substream(0x10, label + note, 0x0500)),
        Record(TRecId::Bof4, Words({0, 0x10})) + codePage + Record(TRecId::Formula4, Words({0, 0, 0}) + TextResult) +
            Record(TRecId::String, Words({2}) + "\xC4\xE0") + Record(TRecId::Eof),
        Record(TRecId::Bof2, Words({0, 0x10})) + codePage + Record(TRecId::Label2, Hex("00000000 000000 02 C4E0")) +
            Record(TRecId::Eof),
    };
    for (const QByteArray& file : files) {
        TLoadedBook book(file);
        EXPECT_EQ(book.Value("A1"), TXLSCellValue(QString("Да")));
        EXPECT_EQ(book.Model.Worksheets[0].Name, "Sheet1");
    }
}

TEST(XlsVersions, EachBiff5SheetHasItsOwnLinks) {
    const auto link = [](const QByteArray& text) { return Record(TRecId::ExternSheet, char(text.size()) + text); };
    QByteArray sheet = link(":") + Record(TRecId::ExternName, QByteArray(6, 0) + "\005DELTA");
    sheet += link("\001\001Cdir\003[b.xls]Far") + Record(TRecId::Xct, Words({1}));
    sheet += Record(TRecId::Crn, Hex("01 01 0200 02 02") + "hi");
    const QByteArray call = Hex("39 0100") + QByteArray(8, 0) + Words({1}) + QByteArray(12, 0);
    sheet += FormulaCell(0, 0, Double(0), call + Hex("1E0500 1E0500 4203FF00"));
    sheet += FormulaCell(1, 0, Double(0), Hex("5A 0200") + QByteArray(12, 0) + Hex("02C0 01"));
    TLoadedBook book(Substream(0x05, link("\003Sheet1") + link("\004"), 0x0500) + Substream(0x10, sheet, 0x0500));

    EXPECT_EQ(book.Formula("A1"), "DELTA(5,5)");
    EXPECT_EQ(book.Formula("A2"), "[b.xls]Far!B3");
    TXLSFormulaHandler(book.Model).Calculate();
    EXPECT_EQ(book.Value("A2"), TXLSCellValue(QString("hi")));
}

TEST(XlsFiles, WhatIsNoWholeWorkbookIsRefused) {
    const QByteArray whole = OneSheet(NumberCell(0, 0, 1));
    const QByteArray macros = Substream(0x05, BoundSheet("Macro1", 1)) + Substream(0x40, {});
    for (const QByteArray& file :
         {QByteArray(), QByteArray("<html><table>"), macros, whole.chopped(4), whole.chopped(34),
          InCompoundFile("WordDocument", whole), OneSheet(Record(TRecId::Number, "short")),
          OneSheet(Record(TRecId::LabelSst, Words({0, 0, 0, 7, 0})))})
        EXPECT_THROW(TLoadedBook{file}, EFormatError) << file.toHex().constData();
}

TEST(XlsFiles, DamageCostsOnlyTheSheetItIsIn) {
    const QByteArray window = Record(TRecId::Window2, Words({0, 0, 0, 64, 0, 0, 0, 0, 0}));
    const QByteArray cells = NumberCell(0, 0, 2) + NumberCell(1, 0, 4);
    const QByteArray noProtectionData = Record(TRecId::FeatHdr, Words({0x0867, 0, 0, 0, 0, 0, 2}) + Hex("01 00000000"));
    const struct {
        QByteArray two;
        bool cut;         // The stream ends inside the second sheet.
        const char* kept; // A1 and A2 of the second sheet.
        const char* leftOut;
    } cases[] = {
        {cells + noProtectionData + window, false, "2 4", ""},
        {cells + Record(TRecId::Number, "short") + window, false, "- -", "Two"},
        {cells + Record(TRecId::LabelSst, Words({2, 0, 0, 7, 0})), false, "- -", "Two"},
        {cells + Record(TRecId(0x8123), "?") + window, false, "- -", "Two"},
        {cells + window + Record(TRecId(0x8123), "?"), false, "2 4", "Two"},
        {cells + Record(TRecId::ColInfo, "x") + window, false, "2 4", "Two"},
        {NumberCell(0, 256, 9) + cells +
             Record(TRecId::MulRk, Words({2, 255}) + Hex("0F00 0000F03F 0F00 0000F03F") + Words({256})),
         false, "2 4", "Two"},
        {cells + window + Record(TRecId::MergedCells, Words({9})).chopped(1), true, "2 4", "Two Three"},
        {cells.chopped(3), true, "- -", "Two Three"},
    };
    for (const auto& c : cases) {
        const QByteArray globals = BoundSheet("One") + BoundSheet("Two") + BoundSheet("Three");
        QByteArray file = Substream(0x05, globals) + Substream(0x10, NumberCell(0, 0, 1));
        file += c.cut ? Record(TRecId::Bof, Words({0x0600, 0x10, 0, 0})) + c.two : Substream(0x10, c.two);
        if (!c.cut)
            file += Substream(0x10, NumberCell(0, 0, 3));
        TLoadedBook book(file);
        const auto shown = [&](const char* cell) {
            const TXLSCellValue value = book.Value(cell, 1);
            return std::holds_alternative<double>(value) ? QString::number(std::get<double>(value)) : QString("-");
        };
        const QByteArray hex = c.two.toHex();
        EXPECT_EQ(shown("A1") + ' ' + shown("A2"), c.kept) << hex.constData();
        EXPECT_EQ(book.Model.LeftOut.join(' '), c.leftOut) << hex.constData();
        EXPECT_EQ(book.Value("A1"), TXLSCellValue(1.0)) << hex.constData();
        EXPECT_EQ(book.Value("A1", 2), c.cut ? TXLSCellValue() : TXLSCellValue(3.0)) << hex.constData();
        const auto& kept = book.Model.Worksheets[1].Cells;
        EXPECT_EQ(kept.IsEmpty(), QString(c.kept) == "- -") << hex.constData();
        EXPECT_LE(kept.Dimension().Col2, XLSMaxCol97) << hex.constData();
    }
}

TEST(XlsFiles, ADamagedSheetDoesNotReadTheNextOneAsItsOwn) {
    // The length of the merged areas takes in the next sheet's BOF, so that its cells would follow as the first's.
    const QByteArray one =
        Record(TRecId::Bof, Words({0x0600, 0x10, 0, 0})) + NumberCell(0, 0, 1) + Words({int(TRecId::MergedCells), 12});
    const QByteArray two = Substream(0x10, NumberCell(0, 0, 2));
    const auto globals = [&](int first) {
        return Substream(0x05,
                         Record(TRecId::BoundSheet, Words({first, 0, 0}) + ShortText("One")) +
                             Record(TRecId::BoundSheet, Words({first + int(one.size()), 0, 0}) + ShortText("Two")));
    };
    TLoadedBook book(globals(int(globals(0).size())) + one + two);
    EXPECT_EQ(book.Value("A1"), TXLSCellValue(1.0));
    EXPECT_EQ(book.Value("A1", 1), TXLSCellValue(2.0));
    EXPECT_EQ(book.Model.LeftOut.join(' '), "One");
}

TEST(XlsFiles, AChartSheetCutShortIsNamed) {
    const QByteArray globals = Substream(0x05, BoundSheet("Data") + BoundSheet("Chart", 2));
    const QByteArray data = Substream(0x10, NumberCell(0, 0, 1));
    const QByteArray chart = Record(TRecId::Bof, Words({0x0600, 0x20, 0, 0})) + Record(TRecId::Begin);
    for (const bool cut : {false, true}) {
        TLoadedBook book(globals + data + (cut ? chart : chart + Record(TRecId::Eof)));
        EXPECT_EQ(book.Model.LeftOut.join(' '), cut ? "Chart" : "");
        EXPECT_EQ(book.Value("A1"), TXLSCellValue(1.0));
    }
}

TEST(XlsFiles, DecryptsWithTheDefaultOrTheGivenPassword) {
    const QString text(1500, u'x');
    const QByteArray plain = OneSheet(Record(TRecId::Label, Words({0, 0, 0}) + Text(text)) + NumberCell(1, 0, 2));
    TLoadedBook book(Encrypted(plain, BuildSettings::XlsDefaultPassword));
    EXPECT_EQ(book.Value("A1"), TXLSCellValue(text));
    EXPECT_EQ(book.Value("A2"), TXLSCellValue(2.0));

    const QByteArray locked = Encrypted(plain, "secret");
    const std::pair<const char*, TXLSMessage> cases[] = {
        {"", TXLSMessage::PasswordMissing}, {"guess", TXLSMessage::PasswordWrong}, {"secret", TXLSMessage::None}};
    for (const auto& [password, message] : cases) {
        TXc12Manager model;
        model.Password = password;
        try {
            Biff::TBIFF5(model).LoadFromStream(AsBytes(locked));
            EXPECT_EQ(model.Worksheets[0].Name, "Data");
        } catch (const EFormatError&) {
            EXPECT_NE(message, TXLSMessage::None);
        }
        EXPECT_EQ(model.Errors.LastError, message);
    }

    // The same record with the version of CryptoAPI's RC4, whose key is made otherwise.
    QByteArray cryptoApi = locked;
    cryptoApi.replace(18, 4, Words({4, 2}));
    TXc12Manager unknown;
    unknown.Password = "secret";
    EXPECT_THROW(Biff::TBIFF5(unknown).LoadFromStream(AsBytes(cryptoApi)), EFormatError);
    EXPECT_EQ(unknown.Errors.LastError, TXLSMessage::UnknownEncryption);

    TXc12Manager watched;
    watched.OnPassword = [](const QString&) {};
    EXPECT_THROW(Biff::TBIFF5(watched).LoadFromStream(AsBytes(Encrypted(plain, BuildSettings::XlsDefaultPassword))),
                 EFormatError)
        << "Whoever watches the password has to give one.";
}

TEST(XlsFiles, APackageWithAPasswordIsSaidToBeEncrypted) {
    TCompoundStorage root;
    root.AddStream("EncryptionInfo", Words({4, 4, 0x40}));
    root.AddStream("EncryptedPackage", QByteArray(64, 'x'));
    TXc12Manager model;
    EXPECT_THROW(Biff::TBIFF5(model).LoadFromStream(AsBytes(WriteCompoundFile(root))), EFormatError);
    EXPECT_EQ(model.Errors.LastError, TXLSMessage::UnknownEncryption);
}

TEST(XlsFiles, ReadsByNameAndStopsWhenAborted) {
    const TScratchFolder folder;
    TXc12Manager model;
    Biff::TBIFF5 book(model);
    int loads = 0;
    book.AfterLoad = [&] { ++loads; };
    book.Filename = folder.Write("a.xls", OneSheet(NumberCell(0, 0, 1) + NumberCell(1, 0, 2)));
    book.Read();
    EXPECT_EQ(book.OrigVersion, xvExcel97);

    model.Clear();
    model.DirectRead = true;
    int cells = 0;
    model.OnReadCell = [&](const TXLSEventCell&) {
        ++cells;
        book.Abort();
    };
    book.Read();
    EXPECT_EQ(std::pair(loads, cells), std::pair(1, 1));
    EXPECT_TRUE(book.Aborted() && book.Sheets.empty());
}

TEST(XlsSettings, TheWorkbooksOwnSettingsFollowTheirRules) {
    TLoadedBook loaded(OneSheet({}, Record(TRecId::Backup, Words({1}))));
    Biff::TBIFF5& book = loaded.Book;
    EXPECT_TRUE(book.Backup() && !book.BookProtected());
    book.SetCodepage(0);
    EXPECT_EQ(book.Codepage(), 1252);
    book.SetRecomendReadOnly(true);
    EXPECT_EQ(book.FILESHARING, Hex("010000000000"));

    book.SetPalette(8, 0x123456);
    EXPECT_EQ(loaded.Model.StyleSheet.Palette.Xc12ColorToRRGGBB(IndexColorToXc12Color(8)), 0x123456u);
    EXPECT_THROW(book.SetPalette(7, 0), EError);
    EXPECT_THROW(book.Palette(66), EError);

    book.InsertSheet(1, "Other");
    book.RenameSheet(0, "DATA");
    EXPECT_EQ(loaded.Sheet().Name, "Data");
    EXPECT_THROW(book.RenameSheet(0, "other"), EError);
}

TEST(XlsFiles, DirectReadStoresNothing) {
    TXc12Manager model;
    std::vector<TXLSCellValue> values;
    model.DirectRead = true;
    model.OnReadCell = [&](const TXLSEventCell& cell) { values.push_back(cell.Value); };
    Biff::TBIFF5(model).LoadFromStream(
        AsBytes(OneSheet(NumberCell(0, 0, 1) + Record(TRecId::Blank, Words({1, 0, 0})))));
    EXPECT_EQ(values, std::vector<TXLSCellValue>{1.0});
    EXPECT_TRUE(model.Worksheets[0].Cells.IsEmpty());
}

namespace {

/// The flags and characters of a text whose length was given elsewhere.
QByteArray Characters(const QString& text) {
    return Text(text).mid(2);
}

QByteArray CacheField(int flags, const QString& name, int items) {
    return Record(TRecId(0x00C7), Words({flags, 0, 0, items, 0, 0, items}) + Text(name));
}

QByteArray CacheText(const QString& text) {
    return Record(TRecId(0x00CD), Text(text));
}

/// Region, Product and Year have items, whose numbers each record gives before its own Sales.
QByteArray PivotCache() {
    const int rows[][4] = {{0, 0, 10, 1}, {0, 1, 20, 1}, {1, 0, 30, 1}, {1, 1, 40, 0}, {2, 0, 50, 1}, {0, 0, 5, 0}};
    QByteArray stream = Record(TRecId(0x00C6), Words({6, 0, 1, 0, 0x1FFF, 4, 4, 6, 1}) + Text("me")) +
                        CacheField(0x01, "Region", 3) + CacheText("East") + CacheText("West") + CacheText("North") +
                        CacheField(0x01, "Product", 2) + CacheText("A") + CacheText("B") +
                        CacheField(0x20, "Sales", 0) + CacheField(0x01, "Year", 2) +
                        Record(TRecId(0x00CC), Words({2023})) + Record(TRecId(0x00C9), Double(2024));
    for (const auto& row : rows)
        stream += Record(TRecId(0x00C8), TByteWriter().U8(row[0]).U8(row[1]).U8(row[3]).Take()) +
                  Record(TRecId(0x00C9), Double(row[2]));
    return stream + Record(TRecId::Eof);
}

QByteArray PivotField(int axis, std::initializer_list<std::pair<int, int>> items) {
    QByteArray records = Record(TRecId(0x00B1), Words({axis, 1, 1, int(items.size()) + 1, 0xFFFF}));
    for (const auto& [item, hidden] : items)
        records += Record(TRecId(0x00B2), Words({0, hidden, item, 0xFFFF}));
    return records + Record(TRecId(0x00B2), Words({1, 0, -1, 0xFFFF}));
}

/// On A3:D7, regions down the rows with North hidden, products across, and the year as a filter that keeps
/// `pageItem`; the sum of sales under a name of its own, their count under the default one.
QByteArray PivotView(int pageItem) {
    return Record(TRecId(0x00B0), Words({2, 6, 0, 3, 3, 4, 1, 0, 0, 2, -1, 4, 1, 1, 1, 2, 3, 3, 0, 0, 6, 4}) +
                                      Characters("Pivot1") + Characters("Data")) +
           PivotField(1, {{0, 0}, {1, 0}, {2, 1}}) + PivotField(2, {{0, 0}, {1, 0}}) + PivotField(8, {}) +
           PivotField(4, {{0, 0}, {1, 0}}) + Record(TRecId(0x00B4), Words({0})) + Record(TRecId(0x00B4), Words({1})) +
           Record(TRecId(0x00B6), Words({3, pageItem, 0})) +
           Record(TRecId(0x00C5), Words({2, 0, 0, 0, 0, 0, 12}) + Characters("Sum of Sales")) +
           Record(TRecId(0x00C5), Words({2, 1, 0, 0, 0, 0, 0xFFFF}));
}

TEST(XlsPivotTables, AnswerFromTheirCacheAsInTheSpreadsheetFormat) {
    const QByteArray workbook =
        Substream(0x05, Record(TRecId(0x00D5), Words({1})) + BoundSheet("Data") + BoundSheet("Other")) +
        Substream(0x10, PivotView(0x7FFD)) + Substream(0x10, PivotView(1));
    const struct {
        const char* formula;
        TXLSCellValue result;
    } cases[] = {
        {"GETPIVOTDATA(\"Sum of Sales\",A3)", 105.0},
        {"GETPIVOTDATA(\"Sales\",D7,\"Region\",\"East\")", 35.0},
        {"GETPIVOTDATA(\"sum of sales\",B5,\"region\",\"east\",\"Product\",\"A\")", 15.0},
        {"GETPIVOTDATA(\"Sum of Sales\",A3,\"Year\",2023)", 45.0},
        {"GETPIVOTDATA(\"Count of Sales\",A3,\"Product\",\"B\")", 2.0},
        {"GETPIVOTDATA(\"Sum of Sales\",Other!A3)", 60.0},
        {"GETPIVOTDATA(\"Sum of Sales\",Other!A3,\"Region\",\"West\")", 30.0},
        {"GETPIVOTDATA(\"Sum of Sales\",A3,\"Region\",\"North\")", errRef},
        {"GETPIVOTDATA(\"Sum of Sales\",E3)", errRef},
    };
    TCompoundStorage root;
    root.AddStream("Workbook", workbook);
    root.AddStorage("_SX_DB_CUR").AddStream("0001", PivotCache());
    TLoadedBook book(WriteCompoundFile(root));
    // Without its cache a view is no table.
    TLoadedBook uncached(InCompoundFile("Workbook", workbook));
    for (const auto& c : cases) {
        for (TLoadedBook* loaded : {&book, &uncached}) {
            loaded->Model.Worksheets[0].Cells.StoreFormula(25, 1, 0, {.Formula = c.formula}, QString("stored"));
            TXLSFormulaHandler(loaded->Model).Calculate();
        }
        EXPECT_EQ(book.Value("Z2"), c.result) << c.formula;
        EXPECT_EQ(uncached.Value("Z2"), TXLSCellValue(errRef)) << c.formula;
    }
}

} // namespace
