#pragma once

/// The items of the main window's Image menu.
enum class TImageCommand {
    BrightnessContrast,
    GammaCorrection,
    ColorAdjust,
    Sharpen,
    ConvertToGrayscale,
    RemoveRedEye,
    Rotate180,
    Rotate90CW,
    Rotate90CCW,
    RotateArbitrary,
    FlipHorizontal,
    FlipVertical,
    ImageSize,
    Shadow,
    Effects,
    Crop,
};

/// The Image menu is enabled while the frame on show implements this.
class IImageCommands {
public:
    virtual bool CanCrop() const = 0;
    virtual void ExecuteImageCommand(TImageCommand command) = 0;

protected:
    ~IImageCommands() = default;
};
