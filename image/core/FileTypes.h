#pragma once

/// Identifies an image format. The numbers are open-ended, since plug-ins add their own.
using TIOFileType = int;

constexpr TIOFileType ioUnknown = 0;
constexpr TIOFileType ioTIFF = 1;
constexpr TIOFileType ioGIF = 2;
constexpr TIOFileType ioJPEG = 3;
constexpr TIOFileType ioPCX = 4;
constexpr TIOFileType ioBMP = 5;
constexpr TIOFileType ioICO = 6;
constexpr TIOFileType ioCUR = 7;
constexpr TIOFileType ioPNG = 8;
constexpr TIOFileType ioWMF = 9;
constexpr TIOFileType ioEMF = 10;
constexpr TIOFileType ioTGA = 11;
constexpr TIOFileType ioPXM = 12;
constexpr TIOFileType ioJP2 = 13;
constexpr TIOFileType ioJ2K = 14;
constexpr TIOFileType ioAVI = 15;
constexpr TIOFileType ioWBMP = 16;
constexpr TIOFileType ioPS = 17;
constexpr TIOFileType ioPDF = 18;
constexpr TIOFileType ioDCX = 19;
constexpr TIOFileType ioRAW = 20;
constexpr TIOFileType ioBMPRAW = 21;
constexpr TIOFileType ioWMV = 22;
constexpr TIOFileType ioMPEG = 23;
constexpr TIOFileType ioPSD = 24;
constexpr TIOFileType ioDICOM = 28;
constexpr TIOFileType ioHDP = 29;

/// The first numbers of outside plug-ins and of the formats that ImageMagick adds.
constexpr TIOFileType ioFirstPlugin = 4096;
constexpr TIOFileType ioFirstMagick = 8193;

/// Video files among those formats, whose frames are pages.
constexpr TIOFileType ioMPEGVideo = 8204;
constexpr TIOFileType ioMPEG4Video = 8208;
