#pragma once

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "image/core/FileTypes.h"

/// The loads and saves of TDavadOvIO for a caller that knows the format. The name of a file plays no part in them.
class TFormatOperations {
public:
    virtual ~TFormatOperations() = default;

    // With ioUnknown the content decides.
    virtual bool LoadFromFileFormat(const QString& fileName, TIOFileType type) = 0;
    virtual bool LoadFromStreamFormat(TByteReader& stream, TIOFileType type) = 0;

    virtual bool SaveToFile(const QString& fileName, TIOFileType type) = 0;
    virtual bool SaveToStream(TByteWriter& stream, TIOFileType type) = 0;

    // These return the number of pages that the file has, or -1.
    int LoadFromFileTIFF(const QString& name) { return LoadFromFileFormat(name, ioTIFF) ? PageCount() : -1; }
    int LoadFromFileGIF(const QString& name) { return LoadFromFileFormat(name, ioGIF) ? PageCount() : -1; }
    int LoadFromStreamTIFF(TByteReader& in) { return LoadFromStreamFormat(in, ioTIFF) ? PageCount() : -1; }
    int LoadFromStreamGIF(TByteReader& in) { return LoadFromStreamFormat(in, ioGIF) ? PageCount() : -1; }

    // By whichever format owns the extension RAW, which may be a plug-in's; without one, by the content.
    bool LoadFromFileRAW(const QString& name);
    bool LoadFromStreamRAW(TByteReader& in);

    bool LoadFromFileJpeg(const QString& name) { return LoadFromFileFormat(name, ioJPEG); }
    bool LoadFromFilePCX(const QString& name) { return LoadFromFileFormat(name, ioPCX); }
    bool LoadFromFileBMP(const QString& name) { return LoadFromFileFormat(name, ioBMP); }
    bool LoadFromFileICO(const QString& name) { return LoadFromFileFormat(name, ioICO); }
    bool LoadFromFileCUR(const QString& name) { return LoadFromFileFormat(name, ioCUR); }
    bool LoadFromFilePNG(const QString& name) { return LoadFromFileFormat(name, ioPNG); }
    bool LoadFromFileTGA(const QString& name) { return LoadFromFileFormat(name, ioTGA); }
    bool LoadFromFilePXM(const QString& name) { return LoadFromFileFormat(name, ioPXM); }
    bool LoadFromFileJP2(const QString& name) { return LoadFromFileFormat(name, ioJP2); }
    bool LoadFromFileJ2K(const QString& name) { return LoadFromFileFormat(name, ioJ2K); }
    bool LoadFromFileWBMP(const QString& name) { return LoadFromFileFormat(name, ioWBMP); }
    bool LoadFromFileDCX(const QString& name) { return LoadFromFileFormat(name, ioDCX); }
    bool LoadFromFileBMPRAW(const QString& name) { return LoadFromFileFormat(name, ioBMPRAW); }
    bool LoadFromFilePSD(const QString& name) { return LoadFromFileFormat(name, ioPSD); }
    bool LoadFromFileDICOM(const QString& name) { return LoadFromFileFormat(name, ioDICOM); }
    bool LoadFromFileHDP(const QString& name) { return LoadFromFileFormat(name, ioHDP); }

    bool LoadFromStreamJpeg(TByteReader& in) { return LoadFromStreamFormat(in, ioJPEG); }
    bool LoadFromStreamPCX(TByteReader& in) { return LoadFromStreamFormat(in, ioPCX); }
    bool LoadFromStreamBMP(TByteReader& in) { return LoadFromStreamFormat(in, ioBMP); }
    bool LoadFromStreamICO(TByteReader& in) { return LoadFromStreamFormat(in, ioICO); }
    bool LoadFromStreamCUR(TByteReader& in) { return LoadFromStreamFormat(in, ioCUR); }
    bool LoadFromStreamPNG(TByteReader& in) { return LoadFromStreamFormat(in, ioPNG); }
    bool LoadFromStreamTGA(TByteReader& in) { return LoadFromStreamFormat(in, ioTGA); }
    bool LoadFromStreamPXM(TByteReader& in) { return LoadFromStreamFormat(in, ioPXM); }
    bool LoadFromStreamJP2(TByteReader& in) { return LoadFromStreamFormat(in, ioJP2); }
    bool LoadFromStreamJ2K(TByteReader& in) { return LoadFromStreamFormat(in, ioJ2K); }
    bool LoadFromStreamWBMP(TByteReader& in) { return LoadFromStreamFormat(in, ioWBMP); }
    bool LoadFromStreamDCX(TByteReader& in) { return LoadFromStreamFormat(in, ioDCX); }
    bool LoadFromStreamBMPRAW(TByteReader& in) { return LoadFromStreamFormat(in, ioBMPRAW); }
    bool LoadFromStreamPSD(TByteReader& in) { return LoadFromStreamFormat(in, ioPSD); }
    bool LoadFromStreamDICOM(TByteReader& in) { return LoadFromStreamFormat(in, ioDICOM); }
    bool LoadFromStreamHDP(TByteReader& in) { return LoadFromStreamFormat(in, ioHDP); }

    bool SaveToFileTIFF(const QString& name) { return SaveToFile(name, ioTIFF); }
    bool SaveToFileGIF(const QString& name) { return SaveToFile(name, ioGIF); }
    bool SaveToFileJpeg(const QString& name) { return SaveToFile(name, ioJPEG); }
    bool SaveToFilePCX(const QString& name) { return SaveToFile(name, ioPCX); }
    bool SaveToFileBMP(const QString& name) { return SaveToFile(name, ioBMP); }
    bool SaveToFileICO(const QString& name) { return SaveToFile(name, ioICO); }
    bool SaveToFilePNG(const QString& name) { return SaveToFile(name, ioPNG); }
    bool SaveToFileTGA(const QString& name) { return SaveToFile(name, ioTGA); }
    bool SaveToFilePXM(const QString& name) { return SaveToFile(name, ioPXM); }
    bool SaveToFileJP2(const QString& name) { return SaveToFile(name, ioJP2); }
    bool SaveToFileJ2K(const QString& name) { return SaveToFile(name, ioJ2K); }
    bool SaveToFileWBMP(const QString& name) { return SaveToFile(name, ioWBMP); }
    bool SaveToFilePS(const QString& name) { return SaveToFile(name, ioPS); }
    bool SaveToFilePDF(const QString& name) { return SaveToFile(name, ioPDF); }
    bool SaveToFileDCX(const QString& name) { return SaveToFile(name, ioDCX); }
    bool SaveToFileBMPRAW(const QString& name) { return SaveToFile(name, ioBMPRAW); }
    bool SaveToFilePSD(const QString& name) { return SaveToFile(name, ioPSD); }
    bool SaveToFileDICOM(const QString& name) { return SaveToFile(name, ioDICOM); }
    bool SaveToFileHDP(const QString& name) { return SaveToFile(name, ioHDP); }

    bool SaveToStreamTIFF(TByteWriter& out) { return SaveToStream(out, ioTIFF); }
    bool SaveToStreamGIF(TByteWriter& out) { return SaveToStream(out, ioGIF); }
    bool SaveToStreamJpeg(TByteWriter& out) { return SaveToStream(out, ioJPEG); }
    bool SaveToStreamPCX(TByteWriter& out) { return SaveToStream(out, ioPCX); }
    bool SaveToStreamBMP(TByteWriter& out) { return SaveToStream(out, ioBMP); }
    bool SaveToStreamICO(TByteWriter& out) { return SaveToStream(out, ioICO); }
    bool SaveToStreamPNG(TByteWriter& out) { return SaveToStream(out, ioPNG); }
    bool SaveToStreamTGA(TByteWriter& out) { return SaveToStream(out, ioTGA); }
    bool SaveToStreamPXM(TByteWriter& out) { return SaveToStream(out, ioPXM); }
    bool SaveToStreamJP2(TByteWriter& out) { return SaveToStream(out, ioJP2); }
    bool SaveToStreamJ2K(TByteWriter& out) { return SaveToStream(out, ioJ2K); }
    bool SaveToStreamWBMP(TByteWriter& out) { return SaveToStream(out, ioWBMP); }
    bool SaveToStreamPS(TByteWriter& out) { return SaveToStream(out, ioPS); }
    bool SaveToStreamPDF(TByteWriter& out) { return SaveToStream(out, ioPDF); }
    bool SaveToStreamDCX(TByteWriter& out) { return SaveToStream(out, ioDCX); }
    bool SaveToStreamBMPRAW(TByteWriter& out) { return SaveToStream(out, ioBMPRAW); }
    bool SaveToStreamPSD(TByteWriter& out) { return SaveToStream(out, ioPSD); }
    bool SaveToStreamDICOM(TByteWriter& out) { return SaveToStream(out, ioDICOM); }
    bool SaveToStreamHDP(TByteWriter& out) { return SaveToStream(out, ioHDP); }

private:
    /// Of the file that was loaded last.
    virtual int PageCount() const = 0;
};
