#include "base/InputFile.h"
#include "controls/image/PageStrip.h"
#include "frames/image/ChoicePanel.h"
#include "frames/image/ImageFacts.h"
#include "frames/image/UImageFrame.h"
#include "frames/image/dialogs/PrintPreviewDialog.h"
#include "frames/image/dialogs/SaveImageDialog.h"
#include "image/codecs/dicom/Dicom.h"
#include "image/core/render/QtImages.h"
#include "image/io/FileFormats.h"
#include "image/io/ImageIO.h"
#include "tests/image/core/Bitmaps.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Fixtures.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

struct ImageFrame : testing::Test {
    /// Makes a file with ImageMagick.
    QString Make(const QString& name, const QString& arguments = "-size 130x70 gradient:red-blue -depth 8") {
        RunProgram("convert", arguments.split(u' ') << Folder.Path(name));
        return Folder.Path(name);
    }

    void Open(const QString& path) {
        Frame.SetupFrame();
        Frame.resize(Frame.ParentWidth = 600, Frame.ParentHeight = 400);
        ASSERT_EQ(Frame.OpenFile(path), TOpenResult::Shown);
        Frame.show();
    }

    TDavadOvView& View() { return *Frame.findChild<TDavadOvView*>(); }
    QImage Pixels() { return CopyToTBitmap(*View().Image().Bitmap).convertToFormat(QImage::Format_RGB32); }
    void Click(const char* button) { Frame.findChild<QToolButton*>(button)->click(); }

    void Drag(QPointF from, QPointF to) {
        QTest::mousePress(View().viewport(), Qt::LeftButton, {}, View().ToViewport(from).toPoint());
        QTest::mouseRelease(View().viewport(), Qt::LeftButton, {}, View().ToViewport(to).toPoint());
    }

    QString SaveAs(const QString& name) {
        Dialogs.ExpectFileDialog(Folder.Path(name));
        EXPECT_TRUE(Frame.SaveAs()) << name;
        return Folder.Path(name);
    }

    /// A file as ImageMagick reads it.
    static QImage Read(const QString& path) {
        return QImage::fromData(RunProgram("convert", {path, "-flatten", "-depth", "8", "ppm:-"}))
            .convertToFormat(QImage::Format_RGB32);
    }

    /// Opens a dialog command, sets its first number, and confirms.
    void Adjust(TImageCommand command, std::optional<int> value) {
        Dialogs.Expect([value](QDialog& dialog) {
            for (QSpinBox* number : dialog.findChildren<QSpinBox*>())
                if (value && number->isVisible())
                    return number->setValue(*value), dialog.accept();
            dialog.accept();
        });
        Frame.ExecuteImageCommand(command);
    }

    TScratchFolder Folder;
    TImageFrame Frame;
    TDialogDriver Dialogs;
};

int LargestDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return 255;
    int largest = 0;
    for (qsizetype i = 0; i < a.sizeInBytes(); ++i)
        largest = std::max(largest, std::abs(a.bits()[i] - b.bits()[i]));
    return largest;
}

} // namespace

TEST_F(ImageFrame, EditsUndoToTheSamePixelsRedoAndSave) {
    Open(Make("a.png"));
    const QImage original = Pixels();
    Adjust(TImageCommand::ImageMenuGammaCorrectionAction, std::nullopt);
    EXPECT_FALSE(Frame.GetShouldAskForSave()) << "Nothing was changed.";

    Adjust(TImageCommand::ImageMenuBrightnessContrastAction, 20);
    Click("select-rectangle");
    Drag({10, 10}, {70, 50});
    Frame.ExecuteEdit(TEditCommand::Copy);
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(60, 40));
    Frame.ExecuteImageCommand(TImageCommand::ImageMenuCropAction);
    Frame.Rotate();
    Adjust(TImageCommand::ImageMenuImageSizeAction, 20);
    const QImage edited = Pixels();
    EXPECT_EQ(edited.size(), QSize(20, 30));

    while (Frame.CanEdit(TEditCommand::Undo))
        Frame.ExecuteEdit(TEditCommand::Undo);
    EXPECT_EQ(Pixels(), original);
    EXPECT_FALSE(Frame.GetShouldAskForSave());
    for (int step = 0; step < 4; ++step)
        Frame.Redo();
    EXPECT_TRUE(Frame.GetShouldAskForSave());
    EXPECT_EQ(Read(SaveAs("out.png")), edited);
    EXPECT_TRUE(Frame.GetShouldAskForSave()) << "Only a copy was saved.";
}

TEST_F(ImageFrame, TurnsPalettesAndDeepGreyAsSmoothlyAsColours) {
    const QString picture = "-size 60x40 gradient:gray20-gray80 -colors 16 ";
    Open(Make("colours.png", picture + "-depth 8 -define png:color-type=2"));
    Adjust(TImageCommand::ImageMenuArbitraryAction, 30);
    const QImage expected = Pixels();
    for (const char* stored : {"-depth 8 -define png:color-type=3", "-depth 16 -define png:color-type=0"}) {
        ASSERT_EQ(Frame.OpenFile(Make("stored.png", picture + stored)), TOpenResult::Shown);
        Adjust(TImageCommand::ImageMenuArbitraryAction, 30);
        EXPECT_LE(LargestDifference(Pixels(), expected), 2) << stored;
    }
}

TEST_F(ImageFrame, EditsBeyondTheHistoryStillCountAsChanges) {
    Open(Make("a.png"));
    for (int step = 0; step < 30; ++step)
        Frame.Rotate();
    int undone = 0;
    for (; Frame.CanEdit(TEditCommand::Undo); ++undone)
        Frame.Undo();
    EXPECT_EQ(undone, 25);
    EXPECT_EQ(Pixels().size(), QSize(70, 130));
    EXPECT_TRUE(Frame.GetShouldAskForSave());
}

TEST_F(ImageFrame, APreviewIsOneStepOrNone) {
    Open(Make("a.png"));
    const QImage original = Pixels();
    const auto panels = Frame.findChildren<TChoicePanel*>();
    const auto choose = [&](int panel, int row) { panels[panel]->findChild<QListWidget*>()->setCurrentRow(row); };
    Click("image-effect");
    choose(0, 1);
    choose(0, 7);
    const QImage flared = Pixels();
    Click("image-border");
    EXPECT_FALSE(panels[0]->isVisible());
    choose(1, 1);
    panels[1]->findChild<QCheckBox*>()->click();
    EXPECT_EQ(Pixels().pixelColor(0, 0), QColor(Qt::black));
    emit panels[1]->Cancelled();
    EXPECT_EQ(Pixels(), flared);
    Frame.Undo();
    EXPECT_EQ(Pixels(), original);
    EXPECT_FALSE(Frame.CanEdit(TEditCommand::Undo));
}

TEST_F(ImageFrame, EveryListedFormatIsWritten) {
    Open(Make("gray.jpg", "-size 131x67 gradient: -depth 8"));
    Click("image-effect");
    Frame.findChild<TChoicePanel*>()->findChild<QListWidget*>()->setCurrentRow(1);
    for (const QString extension : {"jpg", "png", "gif", "tif", "bmp", "tga", "jp2", "j2k", "xcf", "psd", "webp"})
        EXPECT_LE(LargestDifference(Read(SaveAs("out." + extension)), Pixels()), 12) << extension;
    EXPECT_TRUE(RunProgram("pdfimages", {"-list", SaveAs("out.pdf")}).simplified().contains("131 67 rgb"));
    RunProgram("dcm2pnm", {SaveAs("out.dcm"), Folder.Path("dcm.ppm")});
    EXPECT_EQ(Read(Folder.Path("dcm.ppm")), Pixels());
    RunProgram("vips", {"copy", SaveAs("out.svg"), Folder.Path("svg.png")});
    EXPECT_EQ(Read(Folder.Path("svg.png")), Pixels());

    for (const char* refused : {"out.xyz", "missing/out.png"}) {
        Dialogs.ExpectFileDialog(Folder.Path(refused)).ExpectMessage();
        EXPECT_FALSE(Frame.SaveAs()) << refused;
    }
    for (const QString& message : Dialogs.Messages())
        EXPECT_TRUE(message.contains("could not be saved")) << message;
}

TEST_F(ImageFrame, SaveAsOffersEveryFormatThatIsWrittenAndTheSourcesName) {
    TIOParamsVals params;
    params.FileName = Folder.Path("holiday.photo.png");
    const TSaveDavadOvDialog dialog(nullptr, Folder.Path(), GradientImage(4, 4), params);
    const QString filters = dialog.nameFilters().join(u' ');
    for (const char* pattern : {"(*.jpg)", "(*.pbm)", "(*.pgm)", "(*.ppm)", "(*.eps)", "(*.dcm)"})
        EXPECT_TRUE(filters.contains(pattern)) << pattern;
    EXPECT_EQ(filters.contains("(*.wdp)"), FindFileFormatInfo(ioHDP) != nullptr);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("fileNameEdit")->text(), "holiday.photo");
}

TEST_F(ImageFrame, SaveAsOffersFurtherOptionsOnlyForATypeThatHasThem) {
    Open(Make("photo.png"));
    Dialogs.Expect([](QDialog& dialog) {
        auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
        const auto* advanced = dialog.findChild<QPushButton*>("AdvancedButton");
        // Typed with an extension, and without one, which the type then gives.
        for (const char* name : {"photo.jpg", "photo"}) {
            dialog.findChild<QLineEdit*>("fileNameEdit")->setText(name);
            const std::pair<const char*, bool> cases[] = {{"(*.jpg)", true},  {"(*.dcm)", false}, {"(*.png)", true},
                                                          {"(*.pbm)", false}, {"(*.tif)", true},  {"(*.dcm)", false}};
            for (const auto& [pattern, hasOptions] : cases) {
                // As a choice in the list tells of itself.
                const int index = types->findText(pattern, Qt::MatchContains);
                types->setCurrentIndex(index);
                emit types->activated(index);
                emit types->textActivated(types->itemText(index));
                QCoreApplication::processEvents();
                EXPECT_EQ(advanced->isEnabled(), hasOptions) << name << ' ' << pattern;
            }
        }
        dialog.reject();
    });
    EXPECT_FALSE(Frame.SaveAs());
}

TEST_F(ImageFrame, MetadataShowsAndTheThumbnailFollowsTheEdits) {
    const QString path = Make("photo.jpg");
    RunProgram("exiftool", {"-Make=Acme", "-ExposureTime=1/250", "-Orientation#=6", "-IPTC:Keywords=sky",
                            "-ThumbnailImage<=" + Make("small.jpg", "-size 32x16 xc:green"), path});
    Open(path);
    TFileInfoGroup group;
    Frame.GetFileInfo(group);
    QStringList lines;
    for (const TFileInfoItem& item : group.FiiList)
        lines << item.TheLabel + item.Description;
    EXPECT_TRUE(lines.contains("Make:Acme") && lines.contains("ExposureTime:1/250 sec")) << lines.join(u'|');
    EXPECT_TRUE(lines.filter("Flash:").isEmpty());
    EXPECT_EQ(Frame.GetFurtherFileInfo().at(0).FiiList.at(0).Description, "sky");

    Frame.Rotate();
    const QString saved = SaveAs("out.jpg");
    EXPECT_EQ(RunProgram("exiftool", {"-s3", "-Make", "-Keywords", "-Orientation#", saved}), "Acme\nsky\n1\n");
    const QImage thumbnail = Read(Folder.Write("new.jpg", RunProgram("exiftool", {"-b", "-ThumbnailImage", saved})));
    EXPECT_LE(LargestDifference(thumbnail, Pixels().scaled(thumbnail.size())), 24);
}

TEST_F(ImageFrame, APhotoStandsAsItWasTakenOnTheScreenAndInWhatIsSaved) {
    // Blue in the top left corner as the sensor stored it; the tag says to turn it a quarter clockwise.
    const QString path =
        Make("phone.jpg", "-size 96x64 xc:red -region 20x20+0+0 -fill blue -colorize 100 +region -quality 95");
    RunProgram("exiftool", {"-q", "-overwrite_original", "-Orientation#=6", path});
    Open(path);
    EXPECT_EQ(Pixels().size(), QSize(64, 96));
    EXPECT_GT(QColor(Pixels().pixel(60, 4)).blue(), 240);
    TFileInfoGroup group;
    Frame.GetFileInfo(group);
    QStringList lines;
    for (const TFileInfoItem& item : group.FiiList)
        lines << item.TheLabel + item.Description;
    EXPECT_TRUE(lines.contains("Dimensions:64x96") && lines.contains("Orientation:1")) << lines.join(u'|');

    const QImage png = Read(SaveAs("upright.png"));
    EXPECT_EQ(png.size(), QSize(64, 96));
    EXPECT_GT(QColor(png.pixel(60, 4)).blue(), 240);
    // A JPEG keeps the tag, saying now that the picture needs no turning.
    const QString jpeg = SaveAs("upright.jpg");
    EXPECT_EQ(RunProgram("exiftool", {"-s3", "-Orientation#", "-ImageWidth", jpeg}), "1\n64\n");
}

TEST_F(ImageFrame, ShowsAGpsVersionOnlyIfTheFileHasOneButAlwaysSavesOne) {
    // ExifTool adds the mandatory version to a new GPS directory unless it is told to leave it out.
    const struct {
        const char* version;
        const char* shown;
        const char* saved;
    } cases[] = {{"", "", "2 2 0 0"}, {"2 0 1 0", "2.0.1.0", "2 0 1 0"}};
    Frame.SetupFrame();
    for (const auto& c : cases) {
        const QString path = Make("gps.jpg");
        RunProgram("exiftool", {"-q", "-overwrite_original", "-GPSLatitude=48.5", "-GPSLatitudeRef=S",
                                QStringLiteral("-GPSVersionID=") + c.version, path});
        ASSERT_EQ(Frame.OpenFile(path), TOpenResult::Shown);
        TFileInfoGroup group;
        Frame.GetFileInfo(group);
        QMap<QString, QString> shown;
        for (const TFileInfoItem& item : group.FiiList)
            shown[item.TheLabel] = item.Description;
        EXPECT_EQ(shown.value("GPS Version ID:"), c.shown) << c.version;
        EXPECT_FALSE(shown.value("GPS Latitude:").isEmpty()) << c.version;

        const QString saved = SaveAs("saved.jpg");
        EXPECT_EQ(RunProgram("exiftool", {"-s3", "-n", "-GPS:GPSVersionID", "-GPS:GPSLatitude", saved}),
                  QStringLiteral("%1\n48.5\n").arg(c.saved));
    }
}

TEST(ImageFacts, ShowAnExposureOfAnyLengthAsAFraction) {
    const std::pair<double, const char*> cases[] = {
        {0.29, "29/100 sec"}, {1.0 / 60, "1/60 sec"}, {4e9, "4000000000/1 sec"}, {1e300, "1e+300 sec"}};
    for (const auto& [seconds, text] : cases) {
        TIOParamsVals params;
        params.EXIF_HasEXIFData = true;
        params.EXIF_ExposureTime = seconds;
        EXPECT_EQ(ImageFileInfo(params).FiiList.back().Description, text);
    }
}

TEST_F(ImageFrame, ShowsAResolutionOnlyWhereTheFileStatesOne) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.png", "-size 4x4 xc:red -strip"},
        {"b.png", "-size 4x4 xc:red -units PixelsPerInch -density 150"},
        {"a.jpg", "-size 4x4 xc:red -units Undefined -density 1"},
        {"a.bmp", "-size 4x4 xc:red -units PixelsPerCentimeter -density 40"},
        {"a.tga", "-size 4x4 xc:red"},
    };
    QStringList shown;
    for (const auto& [name, arguments] : cases) {
        TDavadOvIO io;
        ASSERT_TRUE(io.ParamsFromFile(Make(name, arguments))) << name;
        QString dpi = "none";
        for (const TFileInfoItem& item : ImageFileInfo(io.Params).FiiList)
            if (item.TheLabel == "DPI:")
                dpi = item.Description;
        shown << dpi;
    }
    // PostScript states none; its pages are drawn at one.
    for (const char* name : {"a.eps", "a.ps"}) {
        TDavadOvIO io;
        const QString path = Folder.Write(name, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 4 4\n0 0 4 4 rectfill\n");
        ASSERT_TRUE(io.LoadFromFile(path)) << name << io.LastError().toStdString();
        QString dpi = "none";
        for (const TFileInfoItem& item : ImageFileInfo(io.Params).FiiList)
            if (item.TheLabel == "DPI:")
                dpi = item.Description;
        shown << dpi;
    }
    EXPECT_EQ(shown.join(u' '), "none 150 none 102 none none none");
}

TEST_F(ImageFrame, DescribesTheFileAsSavedOverItself) {
    const auto facts = [&] {
        TFileInfoGroup group;
        Frame.GetFileInfo(group);
        QStringList lines;
        for (const TFileInfoItem& item : group.FiiList)
            lines << item.TheLabel + ' ' + item.Description;
        return lines.join(u'|');
    };
    Open(Make("a.png", "-size 40x20 xc:red -strip"));
    EXPECT_EQ(facts(), "Dimensions: 40x20");
    Adjust(TImageCommand::ImageMenuImageSizeAction, 20);
    SaveAs("b.png");
    EXPECT_EQ(facts(), "Dimensions: 40x20") << "Another file was saved.";
    SaveAs("a.png");
    EXPECT_EQ(facts(), "Dimensions: 20x10|DPI: 300");
}

TEST_F(ImageFrame, LeavingAnEditedPageAsksFirst) {
    Open(Make("pages.tif", "-size 20x10 xc:red -size 30x10 xc:blue"));
    auto* pages = Frame.findChild<TDavadOvMView*>();
    Frame.Rotate();
    for (const auto answer : {QMessageBox::Cancel, QMessageBox::No}) {
        EXPECT_EQ(Pixels().size(), QSize(10, 20));
        Dialogs.ExpectMessage(answer);
        pages->setCurrentIndex(pages->model()->index(1, 0));
        QApplication::processEvents();
    }
    EXPECT_EQ(Pixels().size(), QSize(30, 10));
    EXPECT_FALSE(Frame.CanEdit(TEditCommand::Undo));
}

TEST_F(ImageFrame, SaveAsAsksWhetherToKeepEveryPage) {
    Open(Make("pages.tif", "-size 20x10 xc:red -size 30x10 xc:lime -size 40x10 xc:blue"));
    auto* pages = Frame.findChild<TDavadOvMView*>();
    pages->setCurrentIndex(pages->model()->index(1, 0));
    QApplication::processEvents();
    Frame.Rotate();
    const auto sizes = [&](const QString& name) {
        return RunProgram("identify", {"-format", "%wx%h ", Folder.Path(name)}).trimmed();
    };
    const struct {
        const char* name;
        std::optional<QMessageBox::StandardButton> answer; ///< None where only a notice is given.
        const char* saved;
    } cases[] = {
        {"all.tif", QMessageBox::Yes, "20x10 10x30 40x10"},
        {"shown.pdf", QMessageBox::No, "10x30"},
        {"all.gif", QMessageBox::Yes, "20x10 10x30 40x10"},
        {"shown.png", std::nullopt, "10x30"},
    };
    for (const auto& c : cases) {
        Dialogs.ExpectFileDialog(Folder.Path(c.name)).ExpectMessage(c.answer.value_or(QMessageBox::Ok));
        ASSERT_TRUE(Frame.SaveAs()) << c.name;
        const QString path = Folder.Path(c.name);
        if (QString(c.name).endsWith(".pdf")) {
            EXPECT_TRUE(RunProgram("pdfinfo", {path}).simplified().contains("Pages: 1 ")) << c.name;
            EXPECT_TRUE(RunProgram("pdfimages", {"-list", path}).simplified().contains("10 30 rgb")) << c.name;
        } else {
            EXPECT_EQ(sizes(c.name), c.saved) << c.name;
        }
        if (!c.answer) {
            EXPECT_TRUE(Dialogs.Messages().last().contains("only the page on show"));
        }
    }
    Dialogs.ExpectFileDialog(Folder.Path("cancelled.tif")).ExpectMessage(QMessageBox::Cancel);
    EXPECT_FALSE(Frame.SaveAs());
    EXPECT_FALSE(QFile::exists(Folder.Path("cancelled.tif")));
}

TEST_F(ImageFrame, SavesAPageWithItsOwnDescription) {
    RunProgram("convert", {"(", "-size", "20x10", "xc:red", "-set", "comment", "first", ")", "(", "-size", "30x10",
                           "xc:lime", "-set", "comment", "second", ")", Folder.Path("pages.tif")});
    Open(Folder.Path("pages.tif"));
    auto* pages = Frame.findChild<TDavadOvMView*>();
    pages->setCurrentIndex(pages->model()->index(1, 0));
    QApplication::processEvents();
    Dialogs.ExpectFileDialog(Folder.Path("second.tif")).ExpectMessage(QMessageBox::No);
    ASSERT_TRUE(Frame.SaveAs());
    EXPECT_EQ(RunProgram("exiftool", {"-s3", "-ImageDescription", Folder.Path("second.tif")}).trimmed(), "second");
}

TEST_F(ImageFrame, SavesAnUneditedDeepPictureWithAllItsLevels) {
    const QString source = Make("deep.tif", "-size 60x40 gradient:red-blue -depth 16");
    Open(source);
    for (const char* name : {"deep.tif", "deep.psd"}) {
        const QString saved = SaveAs(name);
        EXPECT_EQ(RunProgram("identify", {"-format", "%z", saved}), "16") << name;
        // ImageMagick prints the count of pixels that differ, on its error output.
        EXPECT_EQ(RunProgram("sh", {"-c", "compare -metric AE \"$0\" \"$1\" null: 2>&1", source, saved}), "0") << name;
    }
}

TEST_F(ImageFrame, TellsWhichLossTheShownPageSuffered) {
    const auto shownNotice = [](const TImageFrame& frame) {
        const QLabel* notice = frame.findChild<QLabel*>("DamageNoticeText");
        return notice && notice->isVisible() ? notice->text() : QString();
    };
    // Cut after the second of three directories, which ImageMagick writes after each page's pixels.
    const QByteArray tiff = ReadFile(Make("a.tif", "-size 20x10 xc:red xc:lime xc:blue -compress none"));
    const auto at = [&](uint32_t position) { return qFromLittleEndian<uint32_t>(tiff.constData() + position); };
    const auto link = [&](uint32_t directory) {
        return directory + 2 + 12 * qFromLittleEndian<uint16_t>(tiff.constData() + directory);
    };
    Folder.Write("cut.tif", tiff.left(link(at(link(at(4)))) + 4));
    Open(Folder.Path("cut.tif"));
    EXPECT_EQ(shownNotice(Frame), DamageNotice(true, false));
    EXPECT_EQ(Frame.findChild<TDavadOvMView*>()->model()->rowCount(), 2);

    // The frames of a DICOM file follow each other, so a cut in the last leaves the others whole.
    TIEBitmap frame(20, 10, ie8g);
    frame.Fill(80);
    frame.ScanLine(0)[0] = 0;
    frame.ScanLine(0)[1] = 255;
    TByteWriter out;
    TIOParamsVals params;
    TProgressRec progress;
    DICOMSaveFrames(out, std::array{&frame, &frame, &frame}, params, progress);
    Folder.Write("cut.dcm", out.Data().chopped(100));
    TImageFrame other;
    other.SetupFrame();
    ASSERT_EQ(other.OpenFile(Folder.Path("cut.dcm")), TOpenResult::Shown);
    other.show();
    auto* pages = other.findChild<TDavadOvMView*>();
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->model()->rowCount(), 3);
    for (const int page : {0, 2, 1}) {
        pages->setCurrentIndex(pages->model()->index(page, 0));
        QApplication::processEvents();
        EXPECT_EQ(shownNotice(other), page == 2 ? DamageNotice(false, true) : QString()) << page;
    }
}

TEST_F(ImageFrame, ZoomsAtThePointerAndBeyondItsBar) {
    Open(Make("large.png", "-size 1200x900 xc:gray"));
    EXPECT_TRUE(View().FitMode());
    auto* box = Frame.findChild<QComboBox*>();
    box->setEditText("800");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(View().Zoom(), 800);

    const QPointF pointer = View().ToViewport({610, 455});
    QWheelEvent wheel(pointer, {}, {}, {0, -120}, {}, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(View().viewport(), &wheel);
    EXPECT_EQ(box->currentText(), "640");
    EXPECT_LE((View().ToViewport({610, 455}) - pointer).manhattanLength(), 1);
}

TEST_F(ImageFrame, RefusesACropWithoutSelectionAndAnOddRadius) {
    Open(Make("a.png"));
    Dialogs.ExpectMessage();
    Frame.ExecuteImageCommand(TImageCommand::ImageMenuCropAction);
    Dialogs.Expect([](QDialog& dialog) {
        auto* radius = dialog.findChild<QLineEdit*>();
        radius->setText("101");
        EXPECT_EQ(radius->text(), "1");
        dialog.reject();
    });
    Dialogs.ExpectMessage();
    Frame.ExecuteImageCommand(TImageCommand::ImageMenuShadowAction);
    EXPECT_FALSE(Frame.GetShouldAskForSave());
}

TEST_F(ImageFrame, PrintsThePictureOnOnePage) {
    Open(Make("a.png"));
    QPrinter printer;
    printer.setOutputFileName(Folder.Path("print.pdf"));
    EXPECT_TRUE(TImagePrintDialog(&Frame, *View().Image().Bitmap, {72, 72}).PrintOn(printer));
    EXPECT_TRUE(RunProgram("pdfimages", {"-list", printer.outputFileName()}).simplified().contains("1 0 image 130 70"));
}

TEST_F(ImageFrame, ShowsWhatADamagedFileHoldsWithANoticeAndNoDialog) {
    const QString whole = Make("a.jpg", "-size 200x200 gradient:red-blue -quality 90");
    const QByteArray bytes = ReadFile(whole);
    Folder.Write("b.jpg", bytes.left(bytes.size() / 2));
    Open(Folder.Path("b.jpg"));
    TIOParamsVals incomplete;
    incomplete.IsIncomplete = true;
    const auto notices = Frame.findChildren<QLabel*>();
    const auto notice = std::ranges::find(notices, DamageNotice(incomplete), &QLabel::text);
    ASSERT_NE(notice, notices.end());
    EXPECT_TRUE((*notice)->isVisible());
    const TIEBitmap& shown = *View().Image().Bitmap;
    EXPECT_EQ(shown.Height(), 200);
    EXPECT_EQ(shown.GetAlpha(0, 0), 255);
    EXPECT_EQ(shown.GetAlpha(0, 199), 0);

    TImageFrame other;
    other.SetupFrame();
    ASSERT_EQ(other.OpenFile(whole), TOpenResult::Shown);
    other.show();
    for (const QLabel* label : other.findChildren<QLabel*>())
        EXPECT_FALSE(label->text() == DamageNotice(incomplete) && label->isVisible());
}

TEST_F(ImageFrame, ReadsAPictureByItsContentWhereItsNameSaysAnotherFormat) {
    const struct {
        const char* made;
        const char* named;
    } cases[] = {
        {"a.bmp", "bmp.png"},
        {"a.jpg", "jpeg.gif"},
        {"a.png", "png.tga"},
        {"a.gif", "gif.jpg"},
    };
    for (const auto& c : cases) {
        const QString made = Make(c.made);
        ASSERT_TRUE(QFile::copy(made, Folder.Path(c.named)));
        TImageFrame frame;
        frame.SetupFrame();
        ASSERT_EQ(frame.OpenFile(Folder.Path(c.named)), TOpenResult::Shown) << c.named;
        const QImage shown =
            CopyToTBitmap(*frame.findChild<TDavadOvView*>()->Image().Bitmap).convertToFormat(QImage::Format_RGB32);
        EXPECT_LE(LargestDifference(shown, Read(made)), 2) << c.named;
    }
    // The pages of a file come from the same reader as its first.
    ASSERT_TRUE(QFile::copy(Make("pages.tif", "-size 20x10 xc:red -size 30x10 xc:blue"), Folder.Path("pages.gif")));
    Open(Folder.Path("pages.gif"));
    auto* pages = Frame.findChild<TDavadOvMView*>();
    ASSERT_TRUE(pages);
    pages->setCurrentIndex(pages->model()->index(1, 0));
    QApplication::processEvents();
    EXPECT_EQ(Pixels().size(), QSize(30, 10));

    // Bytes of no known format still fail as their name's reader tells.
    TImageFrame other;
    other.SetupFrame();
    EXPECT_THROW(other.OpenFile(Folder.Write("text.png", "not a picture at all")), EError);
}
