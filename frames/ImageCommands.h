#pragma once

/// The items of the main window's Image menu.
enum class TImageCommand {
    ImageMenuBrightnessContrastAction,
    ImageMenuGammaCorrectionAction,
    ImageMenuColorAdjustAction,
    ImageMenuSharpenAction,
    ImageMenuConvertToGrayscaleAction,
    ImageMenuRemoveRedEyeAction,
    ImageMenuN180Action,
    ImageMenuN90CWAction,
    ImageMenuN90CCWAction,
    ImageMenuArbitraryAction,
    ImageMenuFlipHorizontalAction,
    ImageMenuFlipVerticalAction,
    ImageMenuImageSizeAction,
    ImageMenuShadowAction,
    ImageMenuEffectsAction,
    ImageMenuCropAction,
};

/// The Image menu is enabled while the frame on show implements this.
class IImageCommands {
public:
    virtual bool CanCrop() const = 0;
    virtual void ExecuteImageCommand(TImageCommand command) = 0;

protected:
    ~IImageCommands() = default;
};
