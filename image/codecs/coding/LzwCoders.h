#pragma once

#include "image/codecs/coding/Lzw.h"
#include "image/core/IOParams.h"
#include "image/core/Settings.h"

/// The LZW coders for one image: its own, or else the global ones, or else the built-in ones.
struct TLzwCoders {
    explicit TLzwCoders(const TIOParamsVals& params, const TIEDavadOvGlobalSettings& global = GetGlobalImageSettings())
        : DecodeTiff(FirstOf(params.TIFF_LZWDecompFunc, global.DefTIFF_LZWDECOMPFUNC, TIFFLZWDecompress)),
          EncodeTiff(FirstOf(params.TIFF_LZWCompFunc, global.DefTIFF_LZWCOMPFUNC, TIFFLZWCompress)),
          DecodeGif(FirstOf(params.GIF_LZWDecompFunc, global.DefGIF_LZWDECOMPFUNC, GIFLZWDecompress)),
          EncodeGif(FirstOf(params.GIF_LZWCompFunc, global.DefGIF_LZWCOMPFUNC, GIFLZWCompress)) {}

    TTIFFLZWDecompFunc DecodeTiff;
    TTIFFLZWCompFunc EncodeTiff;
    TGIFLZWDecompFunc DecodeGif;
    TGIFLZWCompFunc EncodeGif;

private:
    template <class TCoder> static TCoder FirstOf(TCoder own, TCoder global, TCoder builtIn) {
        return own ? own : global ? global : builtIn;
    }
};
