#pragma once

#include "base/Bytes.h"

inline constexpr size_t Ed25519SignatureSize = 64;

/// False too for a key or a signature of the wrong length.
bool VerifyEd25519(TBytes message, TBytes signature, TBytes publicKey);
