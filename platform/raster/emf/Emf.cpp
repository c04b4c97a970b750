#include "base/Errors.h"
#include "base/Module.h"
#include "platform/raster/Raster.h"

#include <emf2svg.h>

LX_EXPORT void EmfToSvg(TBytes emf, QByteArray& svg) {
    QByteArray writable = ToByteArray(emf);
    generatorOptions options{.nameSpace = nullptr, .verbose = false, .emfplus = false, .svgDelimiter = true};
    char* text = nullptr;
    size_t size = 0;
    if (!emf2svg(writable.data(), emf.size(), &text, &size, &options) || !text)
        throw EFormatError("The metafile is damaged.");
    svg = QByteArray(text, qsizetype(size));
    free(text);
}

static_assert(std::is_same_v<decltype(EmfToSvg), TEmfConvertFunction>);
