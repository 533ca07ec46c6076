// The part of libcrypto's interface the game calls (the save cipher and the download digest),
// defined here and passed on to libcrypto, which is loaded the first time one of them is called.
// Most runs (a `brindle sim` without a save, the benchmarks) never encrypt or hash anything, and
// linking libcrypto would have the dynamic loader map and relocate it at every start.
//
// Hidden: the program exports its symbols for the window module, and libcrypto's calls to its own
// functions must not land here.
#pragma GCC visibility push(hidden)
#include <openssl/err.h>
#include <openssl/evp.h>
#pragma GCC visibility pop

#include <array>
#include <cstring>

#include "engine/SharedLibrary.h"

namespace {

struct Crypto {
    bool loaded = false;
    EVP_CIPHER_CTX* (*cipher_ctx_new)();
    void (*cipher_ctx_free)(EVP_CIPHER_CTX*);
    int (*cipher_ctx_set_padding)(EVP_CIPHER_CTX*, int);
    int (*cipher_init_ex)(EVP_CIPHER_CTX*, const EVP_CIPHER*, ENGINE*, const unsigned char*,
                          const unsigned char*, int);
    int (*cipher_update)(EVP_CIPHER_CTX*, unsigned char*, int*, const unsigned char*, int);
    int (*cipher_final_ex)(EVP_CIPHER_CTX*, unsigned char*, int*);
    const EVP_CIPHER* (*aes_256_cbc)();
    int (*digest)(const void*, size_t, unsigned char*, unsigned int*, const EVP_MD*, ENGINE*);
    const EVP_MD* (*sha256)();
    unsigned long (*get_error)();
    void (*clear_error)();
    void (*error_string_n)(unsigned long, char*, size_t);

    auto Symbols() {
        return std::to_array<engine::LibrarySymbol>({
            {"EVP_CIPHER_CTX_new", cipher_ctx_new},
            {"EVP_CIPHER_CTX_free", cipher_ctx_free},
            {"EVP_CIPHER_CTX_set_padding", cipher_ctx_set_padding},
            {"EVP_CipherInit_ex", cipher_init_ex},
            {"EVP_CipherUpdate", cipher_update},
            {"EVP_CipherFinal_ex", cipher_final_ex},
            {"EVP_aes_256_cbc", aes_256_cbc},
            {"EVP_Digest", digest},
            {"EVP_sha256", sha256},
            {"ERR_get_error", get_error},
            {"ERR_clear_error", clear_error},
            {"ERR_error_string_n", error_string_n},
        });
    }
};

const Crypto& Lib() {
    return engine::LoadOnce<Crypto>("libcrypto.so.3");
}

}  // namespace

// Without libcrypto every call fails the way libcrypto reports a failure (no context, 0), so a
// save or a digest ends in an error rather than a crash.
extern "C" {

EVP_CIPHER_CTX* EVP_CIPHER_CTX_new() {
    return Lib().loaded ? Lib().cipher_ctx_new() : nullptr;
}

void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX* ctx) {
    if (Lib().loaded && ctx) Lib().cipher_ctx_free(ctx);
}

int EVP_CIPHER_CTX_set_padding(EVP_CIPHER_CTX* ctx, int pad) {
    return Lib().loaded && ctx ? Lib().cipher_ctx_set_padding(ctx, pad) : 0;
}

int EVP_CipherInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl,
                      const unsigned char* key, const unsigned char* iv, int enc) {
    return Lib().loaded && ctx ? Lib().cipher_init_ex(ctx, cipher, impl, key, iv, enc) : 0;
}

int EVP_CipherUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in,
                     int inl) {
    return Lib().loaded && ctx ? Lib().cipher_update(ctx, out, outl, in, inl) : 0;
}

int EVP_CipherFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl) {
    return Lib().loaded && ctx ? Lib().cipher_final_ex(ctx, outm, outl) : 0;
}

const EVP_CIPHER* EVP_aes_256_cbc() {
    return Lib().loaded ? Lib().aes_256_cbc() : nullptr;
}

int EVP_Digest(const void* data, size_t count, unsigned char* md, unsigned int* size,
               const EVP_MD* type, ENGINE* impl) {
    return Lib().loaded ? Lib().digest(data, count, md, size, type, impl) : 0;
}

const EVP_MD* EVP_sha256() {
    return Lib().loaded ? Lib().sha256() : nullptr;
}

unsigned long ERR_get_error() {
    return Lib().loaded ? Lib().get_error() : 0;
}

void ERR_clear_error() {
    if (Lib().loaded) Lib().clear_error();
}

void ERR_error_string_n(unsigned long e, char* buf, size_t len) {
    if (Lib().loaded) {
        Lib().error_string_n(e, buf, len);
    } else if (buf && len > 0) {
        std::strncpy(buf, "libcrypto (libcrypto.so.3) could not be loaded", len - 1);
        buf[len - 1] = '\0';
    }
}

}  // extern "C"
