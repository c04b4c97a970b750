#include "richtext/OptionalPart.h"

#include "base/Errors.h"
#include "base/Log.h"

void ReadOptionalPart(const std::function<void()>& read) {
    try {
        read();
    } catch (const EFormatError& error) {
        qCDebug(Log) << "A part of the document was left out:" << error.Message();
    }
}
