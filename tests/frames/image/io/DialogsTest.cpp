#include "frames/image/io/ChoiceDialogs.h"
#include "frames/image/io/FileDialogs.h"
#include "frames/image/io/ParamsPreviewDialog.h"
#include "frames/image/io/SheetPrintDialog.h"
#include "tests/image/io/library/LibraryTest.h"
#include "tests/support/DialogDriver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QSpinBox>

namespace {

class ImageDialogs : public TLibraryTest {
protected:
    static void Enter(QDialog& dialog, const QString& names) {
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText(names);
        dialog.accept();
    }

    static auto ChooseRow(int row) {
        return [row](QDialog& dialog) {
            dialog.findChild<QListWidget*>()->setCurrentRow(row);
            dialog.accept();
        };
    }

    TDialogDriver Driver;
};

} // namespace

TEST_F(ImageDialogs, OpenGivesTheFilesAndThePageChosen) {
    const QString first = Convert("xc: xc: xc: xc:", "a.tif");
    const QString second = Convert("xc:", "b.png");
    Driver.Expect([&](QDialog& dialog) {
        emit static_cast<QFileDialog&>(dialog).currentChanged(first);
        dialog.findChild<QSpinBox*>()->setValue(4);
        Enter(dialog, first);
    });
    EXPECT_EQ(ExecuteOpenDialog(nullptr, IO), first);
    Driver.ExpectFileDialog({});
    EXPECT_EQ(ExecuteOpenDialog(nullptr, IO), "");
    EXPECT_EQ(IO.Params.ImageIndex, 3);
    Driver.Expect([](QDialog& dialog) { Enter(dialog, R"("a.tif" "b.png")"); });
    EXPECT_EQ(ExecuteOpenDialog(nullptr, Pages, {.InitialDir = Folder.Path()}, true), first + u'|' + second);
}

TEST_F(ImageDialogs, SaveAddsTheExtensionOfItsFilter) {
    AddPages({1});
    const std::pair<TImageDialogOptions, const char*> cases[] = {
        {{.DefaultFilter = ioGIF}, ".gif"},
        {{.LimitToFileType = ioDCX}, ".dcx"},
        {{.Filter = "Fax|*.fax;*.g3n", .ExtendedFilters = "Video|*.avi", .FilterIndex = 2}, ".avi"},
    };
    for (const auto& [options, extension] : cases) {
        Driver.ExpectFileDialog(Folder.Path("a"));
        EXPECT_EQ(ExecuteSaveDialog(nullptr, Pages, options), Folder.Path("a") + extension);
    }
}

TEST_F(ImageDialogs, ParametersGoToEveryPageOnceAccepted) {
    AddPages({1, 2});
    for (const bool accepts : {false, true}) {
        Driver.Expect([=](QDialog& dialog) {
            dialog.findChild<QSpinBox*>()->setValue(33);
            dialog.done(accepts);
        });
        EXPECT_EQ(DoPreviews(nullptr, Pages, IEM_ALL_IMAGES, {ppJPEG}), accepts);
        EXPECT_EQ(Pages.GetParams(1)->JPEG_Quality, accepts ? 33 : 80);
    }
    EXPECT_FALSE(DoPreviews(nullptr, Pages, IEM_SELECTED_IMAGES, {ppJPEG}));
    EXPECT_FALSE(DoPreviews(nullptr, Pages, 0, {}));
}

TEST_F(ImageDialogs, ParametersThatWereAppliedOutlastCancel) {
    IO.IEBitmap() = GradientImage(20, 20);
    IO.Params.FileType = ioJPEG;
    Driver.Expect([](QDialog& dialog) {
        dialog.findChild<QSpinBox*>()->setValue(33);
        dialog.findChild<QDialogButtonBox*>()->buttons().last()->click();
        dialog.findChild<QSpinBox*>()->setValue(44);
        dialog.reject();
    });
    EXPECT_FALSE(DoPreviews(nullptr, IO, {ppAUTO}, {.PreviewsParams = {ioppApplyButton, ioppDefaultLockPreview}}));
    EXPECT_EQ(IO.Params.JPEG_Quality, 33);
    EXPECT_TRUE(DoPreviews(nullptr, IO, {ppALL}, {.OnDoPreviews = [] { return true; }}));
}

TEST_F(ImageDialogs, PrintSettingsKeepTheirLengthsWhenTheUnitChanges) {
    AddPages({1});
    TSheetPrintDialog dialog(nullptr, Pages, {}, {.DialogsMeasureUnit = ieduSelectableDefCm});
    QDoubleSpinBox* leftMargin = dialog.findChild<QDoubleSpinBox*>();
    EXPECT_EQ(leftMargin->value(), 2.54);
    leftMargin->setValue(5.08);
    dialog.findChild<QComboBox*>()->setCurrentIndex(0);
    EXPECT_EQ(leftMargin->value(), 2);
    EXPECT_EQ(dialog.Params().Thumbnails.Margins, QMarginsF(2, 1, 1, 1));
}

TEST_F(ImageDialogs, PrintOneImageOrAGridOnEachSheet) {
    AddPages({1, 2, 3});
    for (const bool asGrid : {false, true}) {
        QPrinter printer;
        printer.setOutputFileName(Folder.Path("a.pdf"));
        ASSERT_TRUE(TSheetPrintDialog(nullptr, Pages, "Task", {.PrintPreviewParams = {asGrid}}).PrintOn(printer));
        EXPECT_EQ(Exif(Folder.Path("a.pdf"), "PageCount"), asGrid ? "1" : "3");
    }
}

TEST_F(ImageDialogs, OfferTheScannersAndTheVideoCodecs) {
    UseSimulatedScanner(Folder, "number_of_devices 2\n");
    TIEAcquireParams source;
    Driver.Expect(ChooseRow(1)).Expect(ChooseRow(1));
    EXPECT_TRUE(SelectAcquireSource(nullptr, source, {ieaTwain, ieaWIA}));
    EXPECT_EQ(source.SelectedSource().Location, "test:1");
    EXPECT_EQ(ChooseVideoCodec(nullptr), "MJPG");
}
