#include "base/InputFile.h"
#include "base/ZipWriter.h"
#include "controls/pdf/PdfViewer.h"
#include "frames/pdf/PdfFiles.h"
#include "frames/pdf/UPDFFrame.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Fixtures.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrinter>
#include <QSignalSpy>

namespace {

constexpr int Patience = 120'000;

/// Pages of 400 by 600 points, each with one line of text 100 points from the top and a red square in its top left
/// corner. Readers rebuild the missing cross-reference table.
QByteArray MakePdf(const QByteArrayList& texts, const QByteArray& trailer = "/Info<</Title(Tides)/Author(Ann)>>") {
    QByteArray kids;
    QByteArray objects;
    int number = 3;
    for (const QByteArray& text : texts) {
        const QByteArray content = "BT/F 20 Tf 50 500 Td(" + text + ")Tj ET 1 0 0 rg 0 560 40 40 re f";
        kids += QByteArray::number(number) + " 0 R ";
        objects += QByteArray::number(number) + " 0 obj <</Type/Page/Parent 2 0 R/Contents " +
                   QByteArray::number(number + 1) + " 0 R>> endobj\n" + QByteArray::number(number + 1) +
                   " 0 obj <</Length " + QByteArray::number(content.size()) + ">>stream\n" + content +
                   "\nendstream endobj\n";
        number += 2;
    }
    return "%PDF-1.4\n1 0 obj <</Type/Catalog/Pages 2 0 R>> endobj\n2 0 obj <</Type/Pages/MediaBox[0 0 400 600]"
           "/Resources<</Font<</F<</Type/Font/Subtype/Type1/BaseFont/Courier/Encoding/WinAnsiEncoding>>>>>>/Count " +
           QByteArray::number(texts.size()) + "/Kids[" + kids + "]>> endobj\n" + objects + "trailer\n<</Root 1 0 R" +
           trailer + ">>\n%%EOF\n";
}

QByteArray Rc4(const QByteArray& key, QByteArray data) {
    std::array<uint8_t, 256> state;
    std::iota(state.begin(), state.end(), 0);
    uint8_t j = 0;
    for (int i = 0; i < 256; ++i)
        std::swap(state[i], state[j += state[i] + key[i % key.size()]]);
    uint8_t i = j = 0;
    for (char& byte : data) {
        j += state[++i];
        std::swap(state[i], state[j]);
        byte ^= char(state[uint8_t(state[i] + state[j])]);
    }
    return data;
}

/// The trailer entries of the standard security handler, revision 2 (ISO 32000-1, 7.6.3), with copying forbidden.
QByteArray Encryption(const QByteArray& password) {
    const QByteArray padding = QByteArray::fromHex("28BF4E5E4E758A4164004E56FFFA01082E2E00B6D0683E802F0CA9FE6453697A");
    const QByteArray owner(32, 'o');
    const QByteArray seed = (password + padding).left(32) + owner + QByteArray::fromHex("ecffffff") + "id";
    const QByteArray key = QCryptographicHash::hash(seed, QCryptographicHash::Md5).left(5);
    return "/ID[(id)(id)]/Encrypt<</Filter/Standard/V 1/R 2/P -20/O(" + owner + ")/U<" + Rc4(key, padding).toHex() +
           ">>>";
}

class PdfFrame : public testing::Test {
protected:
    void Open(const QByteArray& content, const QString& name = "a.pdf") {
        Frame = std::make_unique<TPDFFrame>();
        Frame->SetupFrame();
        Frame->resize(700, 500);
        Frame->OpenFile(Folder.Write(name, content));
        Frame->show();
        Viewer = Frame->findChild<TVSPDFViewer*>();
    }

    void Enter(const char* editName, const QString& text) const {
        auto* edit = Frame->findChild<QLineEdit*>(editName);
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    QPoint Spot(int page, QPointF point) const { return Viewer->PageToViewport(page).map(point).toPoint(); }

    void Drag(QPoint from, QPoint to) const {
        QTest::mousePress(Viewer->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(Viewer->viewport(), to);
        QTest::mouseRelease(Viewer->viewport(), Qt::LeftButton, {}, to);
    }

    bool ShowsRedAt(QPoint point) const {
        return QTest::qWaitFor([&] { return Viewer->viewport()->grab().toImage().pixelColor(point) == Qt::red; },
                               Patience);
    }

    TScratchFolder Folder;
    TDialogDriver Dialogs;
    std::unique_ptr<TPDFFrame> Frame;
    TVSPDFViewer* Viewer = nullptr;
};

TEST_F(PdfFrame, ShowsPagesAtEveryZoomAndRotation) {
    Open(MakePdf({"one", "two", "three"}));
    Enter("PageEdit", "2");
    Enter("PageEdit", "two");
    EXPECT_EQ(Viewer->CurrentPage(), 1);
    Frame->ZoomActual();
    Frame->ZoomOut();
    EXPECT_EQ(Viewer->Zoom(), 90);
    EXPECT_TRUE(ShowsRedAt(Spot(1, {20, 20})));

    Frame->ZoomFit();
    for (int turn = 0; turn < 4; ++turn) {
        Frame->Rotate();
        EXPECT_EQ(Viewer->CurrentPage(), 1);
        EXPECT_TRUE(Viewer->viewport()->rect().contains(QRect(Spot(1, {0, 0}), Spot(1, {400, 600})).normalized()));
        EXPECT_TRUE(ShowsRedAt(Spot(1, {20, 20}))) << turn;
    }
}

TEST_F(PdfFrame, SearchesBothWaysAndAround) {
    Open(MakePdf({"Tide and tide", "none", "high TIDE"}));
    Frame->findChild<QLineEdit*>("PDFFrameSearchEdit")->setText("tide");
    const struct {
        bool backward;
        int page;
        const char* hit;
    } steps[] = {{false, 0, "Tide"}, {false, 0, "tide"}, {false, 2, "TIDE"},
                 {false, 0, "Tide"}, {true, 2, "TIDE"},  {true, 0, "tide"}};
    for (const auto& step : steps) {
        QSignalSpy finished(Viewer, &TVSPDFViewer::SearchFinished);
        step.backward ? Frame->SearchPrevious() : Frame->ExecuteEdit(TEditCommand::FindNext);
        ASSERT_TRUE(!finished.isEmpty() || finished.wait(Patience));
        EXPECT_EQ(Viewer->CurrentPage(), step.page);
        EXPECT_EQ(Viewer->SelectedText(), step.hit);
    }
    QSignalSpy finished(Viewer, &TVSPDFViewer::SearchFinished);
    Enter("PDFFrameSearchEdit", "ebb");
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(Patience));
    EXPECT_FALSE(finished[0][0].toBool());
}

TEST_F(PdfFrame, CopiesWhatEachToolSelects) {
    Open(MakePdf({"high tide", "low"}));
    EXPECT_FALSE(Frame->CanEdit(TEditCommand::Copy));
    Drag(Spot(0, {75, 95}), Spot(0, {133, 95}));
    Frame->ExecuteEdit(TEditCommand::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), "gh ti");
    Frame->ExecuteEdit(TEditCommand::SelectAll);
    EXPECT_EQ(Viewer->SelectedText(), "high tide\nlow\n");

    Viewer->SetViewerTool(TViewerTool::GraphicSelection);
    Drag(Spot(0, {30, 30}), Spot(0, {5, 5}));
    Frame->ExecuteEdit(TEditCommand::Copy);
    EXPECT_EQ(QApplication::clipboard()->image().pixelColor(10, 10), Qt::red);

    Viewer->SetViewerTool(TViewerTool::Hand);
    EXPECT_FALSE(Frame->CanEdit(TEditCommand::SelectAll));
    const QPoint before = Spot(0, {});
    Drag({100, 300}, {100, 200});
    EXPECT_EQ(Spot(0, {}), before - QPoint(0, 100));
}

TEST_F(PdfFrame, SavesTextAndPicturesAndPrints) {
    Open(MakePdf({"caf\xE9", "", "three"}), "Tides.pdf");
    // Save As suggested "Document".
    Dialogs.Expect([&](QDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        EXPECT_EQ(name->text(), "Tides");
        EXPECT_EQ(static_cast<QFileDialog&>(dialog).directory().path(), Folder.Path());
        name->setText(Folder.Path("out.txt"));
        dialog.accept();
    });
    EXPECT_TRUE(Frame->SaveAs());
    EXPECT_FALSE(SavePdfText(Viewer->Document(), Folder.Path("out.txt"), [](int done) { return done < 1; }));
    EXPECT_EQ(ReadFile(Folder.Path("out.txt")), "café\r\n\r\nthree\r\n");

    Dialogs.ExpectFileDialog(Folder.Path("page.jpg"));
    Frame->findChild<QAction*>({}, Qt::FindDirectChildrenOnly)->trigger();
    EXPECT_EQ(RunProgram("identify", {"-format", "%m %wx%h %Q", Folder.Path("page.jpg")}), "JPEG 800x1200 95");

    QPrinter printer;
    printer.setOutputFileName(Folder.Path("printed.pdf"));
    printer.setPageRanges(QPageRanges::fromString("1,3,9"));
    EXPECT_TRUE(PrintPdf(Viewer->Document(), 0, printer, [](int) { return true; }));
    EXPECT_TRUE(RunProgram("pdfinfo", {Folder.Path("printed.pdf")}).simplified().contains("Pages: 2 "));
}

TEST_F(PdfFrame, ShowsThePreviewOfAPackageWithItsProperties) {
    TZipWriter package;
    package.Add("QuickLook/Preview.pdf", MakePdf({"one"}));
    Open(package.Finish(), "a.PAGES");
    EXPECT_TRUE(ShowsRedAt(Spot(0, {20, 20})));
    TFileInfoGroup group;
    Frame->GetFileInfo(group);
    QStringList values;
    for (const TFileInfoItem& item : group.FiiList)
        values << item.Description;
    EXPECT_EQ(values, QStringList({"1", "Ann", "Tides"}));

    EXPECT_THROW(Open(TZipWriter().Finish(), "a.key"), EError);
    EXPECT_THROW(Open("%PDF-1.4 and nothing else"), EError);
    EXPECT_THROW(Open(MakePdf({})), EError);
}

TEST_F(PdfFrame, AsksForThePasswordUntilItIsRightOrRefused) {
    const QByteArray locked = MakePdf({"one"}, Encryption("s\xE9same"));
    Dialogs.Expect([](QDialog& form) { form.reject(); });
    EXPECT_THROW(Open(locked), EPdfPassword);

    for (const QString password : {"wrong", "sésame"}) {
        Dialogs.Expect([password](QDialog& form) {
            form.findChild<QLineEdit*>()->setText(password);
            form.accept();
        });
    }
    Open(locked);
    Viewer->SetViewerTool(TViewerTool::GraphicSelection);
    Drag(Spot(0, {30, 30}), Spot(0, {5, 5}));
    EXPECT_FALSE(Frame->CanEdit(TEditCommand::Copy));
}

} // namespace
