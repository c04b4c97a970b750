#include "image/io/BuiltInFormats.h"

std::vector<TIEFileFormatInfo> BuiltInFormats() {
    // Type, name, extensions, extension to save with, dialog page; then reader, writer, probe and page reader.
    return {
        {ioTIFF, "TIFF Bitmap", "TIF;TIFF;FAX;G3N;G3F;XIF", "tiff", ppTIFF},
        {ioGIF, "CompuServe Bitmap", "GIF", "gif", ppGIF},
        {ioJPEG, "JPEG Bitmap", "JPG;JPEG;JPE;JIF", "jpeg", ppJPEG},
        {ioPCX, "PaintBrush", "PCX", "pcx", ppPCX},
        {ioBMP, "Windows Bitmap", "BMP;DIB;RLE", "bmp", ppBMP},
        {ioBMPRAW, "Raw Bitmap", "", "", ppNone},
        {ioICO, "Windows Icon", "ICO", "ico", ppNone},
        {ioCUR, "Windows Cursor", "CUR", "cur", ppNone},
        {ioPNG, "Portable Network Graphics", "PNG", "png", ppPNG},
        {ioDICOM, "DICOM Bitmap", "DCM;DIC;DICOM;V2", "dicom", ppNone},
        {ioWMF, "Windows Metafile", "WMF", "wmf", ppNone},
        {ioEMF, "Enhanced Windows Metafile", "EMF", "emf", ppNone},
        {ioTGA, "Targa Bitmap", "TGA;TARGA;VDA;ICB;VST;PIX", "targa", ppTGA},
        {ioPXM, "Portable Pixmap, GrayMap, BitMap", "PXM;PPM;PGM;PBM", "pxm", ppNone},
        {ioWBMP, "Wireless Bitmap", "WBMP", "wbmp", ppNone},
        {ioJP2, "JPEG2000", "JP2", "jp2", ppJ2000},
        {ioJ2K, "JPEG2000 Code Stream", "J2K;JPC;J2C", "j2k", ppJ2000},
        {ioPS, "PostScript Level 2", "PS;EPS", "eps", ppNone},
        {ioPDF, "Adobe PDF", "PDF", "pdf", ppNone},
        {ioDCX, "Multipage PCX", "DCX", "dcx", ppNone},
        {ioRAW, "Camera RAW", "CRW;CR2;NEF;RAW;PEF;RAF;X3F;BAY;ORF;SRF;MRW;DCR;SR2", "raw", ppNone},
        {ioPSD, "Photoshop PSD", "PSD;PSB", "psd", ppNone},
        {ioHDP, "Microsoft HD Photo", "WDP;HDP;JXR", "hdp", ppNone},
    };
}
