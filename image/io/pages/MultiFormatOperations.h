#pragma once

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "image/core/FileTypes.h"

/// The loads and saves of TDavadOvMIO for a caller that knows the format. The name of a file plays no part in them.
class TMultiFormatOperations {
public:
    virtual ~TMultiFormatOperations() = default;

    virtual bool LoadFromFileFormat(const QString& fileName, TIOFileType type) = 0;

    /// Takes the rest of the stream. With ioUnknown the content decides.
    virtual bool LoadFromStreamFormat(TByteReader& stream, TIOFileType type) = 0;

    virtual bool SaveToFileFormat(const QString& fileName, TIOFileType type, bool selectedOnly) = 0;
    virtual bool SaveToStream(TByteWriter& stream, TIOFileType type, bool selectedOnly) = 0;

    bool LoadFromFileTIFF(const QString& name) { return LoadFromFileFormat(name, ioTIFF); }
    bool LoadFromFileGIF(const QString& name) { return LoadFromFileFormat(name, ioGIF); }
    bool LoadFromFileICO(const QString& name) { return LoadFromFileFormat(name, ioICO); }
    bool LoadFromFileDCX(const QString& name) { return LoadFromFileFormat(name, ioDCX); }
    bool LoadFromFileDICOM(const QString& name) { return LoadFromFileFormat(name, ioDICOM); }
    bool LoadFromFileAVI(const QString& name) { return LoadFromFileFormat(name, ioAVI); }
    bool LoadFromMediaFile(const QString& name) { return LoadFromFileFormat(name, ioMPEG); }

    bool LoadFromStreamTIFF(TByteReader& in) { return LoadFromStreamFormat(in, ioTIFF); }
    bool LoadFromStreamGIF(TByteReader& in) { return LoadFromStreamFormat(in, ioGIF); }
    bool LoadFromStreamICO(TByteReader& in) { return LoadFromStreamFormat(in, ioICO); }
    bool LoadFromStreamDCX(TByteReader& in) { return LoadFromStreamFormat(in, ioDCX); }
    bool LoadFromStreamDICOM(TByteReader& in) { return LoadFromStreamFormat(in, ioDICOM); }

    // All pages, or only the selected ones.
    bool SaveToFileTIFF(const QString& name, bool selected = false) { return SaveToFileFormat(name, ioTIFF, selected); }
    bool SaveToFileGIF(const QString& name, bool selected = false) { return SaveToFileFormat(name, ioGIF, selected); }
    bool SaveToFileICO(const QString& name, bool selected = false) { return SaveToFileFormat(name, ioICO, selected); }
    bool SaveToFileDCX(const QString& name, bool selected = false) { return SaveToFileFormat(name, ioDCX, selected); }
    bool SaveToFileDICOM(const QString& name, bool selected = false) {
        return SaveToFileFormat(name, ioDICOM, selected);
    }
    bool SaveToFilePS(const QString& name, bool selected = false) { return SaveToFileFormat(name, ioPS, selected); }
    bool SaveToFilePDF(const QString& name, bool selected = false) { return SaveToFileFormat(name, ioPDF, selected); }

    bool SaveToStreamTIFF(TByteWriter& out, bool selected = false) { return SaveToStream(out, ioTIFF, selected); }
    bool SaveToStreamGIF(TByteWriter& out, bool selected = false) { return SaveToStream(out, ioGIF, selected); }
    bool SaveToStreamICO(TByteWriter& out, bool selected = false) { return SaveToStream(out, ioICO, selected); }
    bool SaveToStreamDCX(TByteWriter& out, bool selected = false) { return SaveToStream(out, ioDCX, selected); }
    bool SaveToStreamDICOM(TByteWriter& out, bool selected = false) { return SaveToStream(out, ioDICOM, selected); }
    bool SaveToStreamPS(TByteWriter& out, bool selected = false) { return SaveToStream(out, ioPS, selected); }
    bool SaveToStreamPDF(TByteWriter& out, bool selected = false) { return SaveToStream(out, ioPDF, selected); }
};
