#pragma once

#include <climits>

#include "image/codecs/dicom/DicomFile.h"

/// What the image attributes of a data set say.
struct TDicomLayout {
    explicit TDicomLayout(const TIEDicomTags& tags);

    int Width;
    int Height;
    int Samples;
    int BitsAllocated;
    int BitsStored;
    int FrameCount;
    bool IsSigned;
    bool IsPlanar;
    QByteArray Photometric;
    Dicom::TCoding Coding;
};

/// The stored values of one frame, with the samples of a pixel side by side. Colours are RGB.
struct TDicomFrame {
    int Width = 0;
    int Height = 0;
    int Samples = 1;
    int Bits = 8;
    std::vector<int32_t> Values;
    int WholeRows = INT_MAX; ///< From the top; the values of the rows after them are 0, as the data ends early.
    /// Where samples are stored plane after plane and the data ends early: the rows that each reached. The rows that
    /// any reached are whole rows, and the values of a sample in the rest of them are 0.
    std::vector<int> SampleRows;
    bool IsIncomplete = false; ///< The data ended early or was damaged where no row was lost, but detail was.
};

TDicomFrame DecodeDicomFrame(const TDicomFile& file, const TDicomLayout& layout, int index);

/// Gives the samples that the data lacks in the rows that it reached `value`, or with `from`, that of that sample.
void FillMissingSamples(TDicomFrame& frame, int32_t value, int from = -1);

/// The frames of which the data holds something, at most as many as the file announces.
int HeldFrameCount(const TDicomFile& file, const TDicomLayout& layout);
