#include "image/io/BuiltInFormats.h"

#include "image/codecs/bmp/Bmp.h"
#include "image/codecs/bmp/Icon.h"
#include "image/codecs/dicom/Dicom.h"
#include "image/codecs/gif/Gif.h"
#include "image/codecs/jpeg/Jpeg.h"
#include "image/codecs/jpeg/Jpeg2000.h"
#include "image/codecs/outside/CameraRaw.h"
#include "image/codecs/outside/Drawings.h"
#include "image/codecs/outside/HdPhoto.h"
#include "image/codecs/outside/MagickFormats.h"
#include "image/codecs/plain/Pcx.h"
#include "image/codecs/plain/Pxm.h"
#include "image/codecs/plain/RawBitmap.h"
#include "image/codecs/plain/Targa.h"
#include "image/codecs/plain/Wbmp.h"
#include "image/codecs/png/Png.h"
#include "image/codecs/print/Pdf.h"
#include "image/codecs/print/PostScript.h"
#include "image/codecs/psd/Psd.h"
#include "image/codecs/tiff/Tiff.h"
#include "image/codecs/wmf/Wmf.h"
#include "image/io/video/VideoPages.h"
#include "image/io/wic/ImagingBridge.h"

std::vector<TIEFileFormatInfo> BuiltInFormats() {
    // Type, name, extensions, extension to save with, dialog page; then reader, writer, probe and page reader.
    std::vector<TIEFileFormatInfo> formats = {
        {ioTIFF, "TIFF Bitmap", "TIF;TIFF;FAX;G3N;G3F;XIF", "tiff", ppTIFF, TIFFLoadStream, TIFFSaveStream, TIFFProbe,
         TIFFOpenPages},
        {ioGIF, "CompuServe Bitmap", "GIF", "gif", ppGIF, GIFLoadStream, GIFSaveStream, GIFProbe, GIFOpenPages},
        {ioJPEG, "JPEG Bitmap", "JPG;JPEG;JPE;JIF", "jpeg", ppJPEG, JPEGLoadStream, JPEGSaveStream, JPEGProbe},
        {ioPCX, "PaintBrush", "PCX", "pcx", ppPCX, PCXLoadStream, PCXSaveStream, PCXProbe},
        {ioBMP, "Windows Bitmap", "BMP;DIB;RLE", "bmp", ppBMP, BMPLoadStream, BMPSaveStream, BMPProbe},
        {ioBMPRAW, "Raw Bitmap", "", "", {}, BMPRAWLoadStream, BMPRAWSaveStream},
        {ioICO, "Windows Icon", "ICO", "ico", {}, ICOLoadStream, ICOSaveStream, ICOProbe},
        {ioCUR, "Windows Cursor", "CUR", "cur", {}, CURLoadStream, nullptr, CURProbe},
        {ioPNG, "Portable Network Graphics", "PNG", "png", ppPNG, PNGLoadStream, PNGSaveStream, PNGProbe},
        {ioDICOM, "DICOM Bitmap", "DCM;DIC;DICOM;V2", "dicom", {}, DICOMLoadStream, DICOMSaveStream, DICOMProbe},
        {ioWMF, "Windows Metafile", "WMF", "wmf", {}, MetafileLoadStream, nullptr, WMFProbe},
        {ioEMF, "Enhanced Windows Metafile", "EMF", "emf", {}, MetafileLoadStream, nullptr, EMFProbe},
        {ioTGA, "Targa Bitmap", "TGA;TARGA;VDA;ICB;VST;PIX", "targa", ppTGA, TGALoadStream, TGASaveStream, TGAProbe},
        {ioPXM,
         "Portable Pixmap, GrayMap, BitMap",
         "PXM;PPM;PGM;PBM",
         "pxm",
         {},
         PXMLoadStream,
         PXMSaveStream,
         PXMProbe},
        {ioWBMP, "Wireless Bitmap", "WBMP", "wbmp", {}, WBMPLoadStream, WBMPSaveStream},
        {ioJP2, "JPEG2000", "JP2;JPX", "jp2", ppJ2000, J2000LoadStream, JP2SaveStream, JP2Probe},
        {ioJ2K, "JPEG2000 Code Stream", "J2K;JPC;J2C", "j2k", ppJ2000, J2000LoadStream, J2KSaveStream, J2KProbe},
        {ioPS, "PostScript Level 2", "PS;EPS", "eps", {}, PSLoadStream, PSSaveStream, PSProbe},
        {ioPDF, "Adobe PDF", "PDF", "pdf", {}, PDFLoadStream, PDFSaveStream, PDFProbe},
        {ioDCX, "Multipage PCX", "DCX", "dcx", {}, DCXLoadStream, DCXSaveStream, DCXProbe},
        {ioRAW,
         "Camera RAW",
         "CRW;CR2;NEF;RAW;PEF;RAF;X3F;BAY;ORF;SRF;MRW;DCR;SR2;3FR;ARW;DNG;FFF;IIQ;KDC;MOS;NRW;RW2;RWL;SRW",
         "raw",
         {},
         CameraRAWLoadStream,
         nullptr,
         CameraRAWProbe},
        {ioPSD, "Photoshop PSD", "PSD;PSB", "psd", {}, PSDLoadStream, PSDSaveStream, PSDProbe},
        {ioHDP, "Microsoft HD Photo", "WDP;HDP;JXR", "hdp", {}, HDPLoadStream, HDPSaveStream, HDPProbe},
    };
    // HD Photo is coded by a module. Without it such a file is still known, and reading it says what is missing; it
    // is not offered for saving.
    if (!IsWICAvailable())
        std::ranges::find(formats, ioHDP, &TIEFileFormatInfo::FileType)->WriteFunction = nullptr;
    for (const TMagickFormat& format : MagickFormats())
        formats.push_back({format.FileType,
                           format.FullName,
                           format.Extensions,
                           QString(format.Extensions).section(u';', 0, 0).toLower(),
                           {},
                           format.Read,
                           format.Write,
                           format.Probe,
                           format.OpenPages});
    // Their frames come from the video module.
    const auto openVideo = static_cast<std::unique_ptr<TPageReader> (*)(TBytes)>(VideoOpenPages);
    formats.push_back(
        {ioMPEGVideo, "MPEG Video Stream", "M2V;MOV;MPEG;MPG", "m2v", {}, VideoLoadStream, nullptr, {}, openVideo});
    formats.push_back({ioMPEG4Video, "MPEG-4 Video", "MP4;M4V", "mp4", {}, VideoLoadStream, nullptr, {}, openVideo});
    return formats;
}
