#pragma once

#include "image/io/ImageIO.h"

// How the viewer opens and saves a picture. The image frame and lxprobe both go through here.

/// Turns on colour management and bicubic resampling as the default, and keeps grey and palettes as they are stored.
void ApplyViewerImageSettings();

/// Loads page `io.Params.ImageIndex` of an image file by its extension, or by its content where that plainly is
/// another format than the extension says, or the preview picture of an iWork package. A photo stands as it was taken
/// when `io.Params.EnableAdjustOrientation` is set, as the viewer sets it; the pixels stay as stored otherwise.
/// Throws EError.
void OpenViewerImage(TDavadOvIO& io, const QString& filePath);

/// The same from the bytes of the file, which the caller has mapped.
void OpenViewerImage(TDavadOvIO& io, const QString& filePath, TBytes file);

/// Makes the parameters fit a bitmap that is no longer the one they were read with. The descriptive metadata stays;
/// whatever holds a copy of the old picture is renewed or dropped.
void DescribeEditedImage(TDavadOvIO& io);

/// Whether the format that the extension names holds several pages or frames.
bool HoldsPages(const QString& filePath);

/// Saves in the format that the extension names. A format that can hold transparency keeps it, one that holds only
/// holes gets the nearest, and the others get the picture as it looks on white. The bitmap of `io` stays as it is.
/// Throws EError.
void SaveViewerImage(TDavadOvIO& io, const QString& filePath);

/// Page `page` as the file at `sourcePath` stores it, where that is 16-bit colour, which the viewer shows with 8 bits,
/// and the format of `filePath` keeps 16 bits; else null. It is what an unedited picture is saved from. `shown` is
/// the picture as the viewer opened it. Throws EError.
std::unique_ptr<TDavadOvIO> OpenDeepPicture(const TDavadOvIO& shown, int page, const QString& sourcePath,
                                            const QString& filePath);

/// Saves every page of the file at `sourcePath`, each with its own parameters, in a format that holds pages. With
/// `isEdited`, the picture of `shown` takes the place of page `shownIndex`. Each page is made to fit the format as in
/// SaveViewerImage. Throws EError.
void SaveViewerPages(const QString& sourcePath, TDavadOvIO& shown, int shownIndex, bool isEdited,
                     const QString& filePath);
