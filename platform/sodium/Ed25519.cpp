#include "platform/sodium/Ed25519.h"

#include <sodium.h>

static_assert(Ed25519SignatureSize == crypto_sign_ed25519_BYTES);

bool VerifyEd25519(TBytes message, TBytes signature, TBytes publicKey) {
    return sodium_init() >= 0 && signature.size() == Ed25519SignatureSize &&
           publicKey.size() == crypto_sign_ed25519_PUBLICKEYBYTES &&
           crypto_sign_ed25519_verify_detached(signature.data(), message.data(), message.size(), publicKey.data()) == 0;
}
