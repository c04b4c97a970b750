#pragma once

#include "base/Bytes.h"

/// The RTF in a compressed-RTF record ([MS-OXRTFCP]); empty when the bytes are no such record.
QByteArray DecompressRTF(TBytes record);

/// A compressed-RTF record of the kind that stores its text as it is.
QByteArray CompressRTF(const QByteArray& rtf);
