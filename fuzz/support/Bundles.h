#pragma once

#include "base/Bytes.h"

// Compression, checksums and sector chains would stop nearly every mutation at the container. So the input for a
// parser of several parts is a bundle, which is packed anew for each run: every part is "\n@@part ", its path, a line
// feed and its bytes.

QByteArray BundleAsZip(TBytes bundle);
QByteArray BundleAsCompoundFile(TBytes bundle);
