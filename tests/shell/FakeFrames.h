#pragma once

#include "frames/ImageCommands.h"
#include "frames/UContentFrame.h"

/// Stands in for every viewer but the default one, so that these tests are about the window alone. The file says
/// what it is to do: "fail", "throw", or "image only" to fail in every other kind of viewer.
class TFakeFrame : public TContentFrame, public IImageCommands {
public:
    TFakeFrame(QWidget* owner, bool isImage) : TContentFrame(owner), FIsImage(isImage) {}

    void SetupFrame() override;
    void TearDownFrame() override { Calls << "TearDown"; }
    TOpenResult OpenFile(const QString& filePath) override;
    void GetFileInfo(TFileInfoGroup& group) override { group = {"Own", {{"Pages:", "3"}}}; }
    std::vector<TFileInfoGroup> GetFurtherFileInfo() override { return {{"", {{"Untitled:", ""}}}, {"Further"}}; }
    void ZoomIn() override { Calls << "ZoomIn"; }
    void Print() override { throw std::runtime_error("No paper."); }
    void ProcessClosePopupMenu() override { Calls << "MenuClosed"; }
    bool SaveAs() override { return SaveSucceeds; }
    bool GetShouldAskForSave() const override { return Modified; }
    bool CanCrop() const override { return false; }
    void ExecuteImageCommand(TImageCommand) override { Calls << "Image"; }

    bool Modified = false;
    bool SaveSucceeds = false;
    static inline QStringList Calls;
    /// How many frames read the bytes that the window mapped.
    static inline int ReadFromTheWindowsMapping = 0;

private:
    bool FIsImage;
};
