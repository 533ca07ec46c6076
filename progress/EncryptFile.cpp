/*
 * Encrypts and decrypts whole buffers in memory through OpenSSL's EVP interface. The public calls
 * look up the key and vector texts of a version in the build settings and answer nullopt when
 * either is absent. Otherwise Run creates a context, has SetAesParams configure it and passes the
 * data through one update and one final call. OpenSSL failures come out as DecryptError in both
 * directions, so callers of Encrypt must expect that exception too.
 */
#include "progress/EncryptFile.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <climits>
#include <memory>

#include "engine/Log.h"
#include "services/BuildSettings.h"

namespace {

// Frees the context on every way out of Run, including the throws.
struct CipherDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter>;

// Reports the oldest queued OpenSSL error and clears the rest, so that a later failure does not
// pick up a stale code.
std::string OpenSslError(const char* what) {
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return what;
    char buf[256];
    ERR_error_string_n(code, buf, sizeof buf);
    return std::string(what) + ": " + buf;
}

struct KeyEntry {
    std::string key;
    std::string iv;
};

std::optional<KeyEntry> Lookup(const std::string& version) {
    auto settings = BuildSettings::Current();
    auto k = settings->EncryptionKeys.find(version);
    auto v = settings->EncryptionIVs.find(version);
    if (k == settings->EncryptionKeys.end() || v == settings->EncryptionIVs.end()) {
        engine::Log::Error("Game Version " + version +
                           " does not have Encrypt Key, add new to the dict");
        return std::nullopt;
    }
    return KeyEntry{k->second, v->second};
}

EncryptFile::Bytes Run(const unsigned char* input, std::size_t size, const KeyEntry& entry,
                       bool encrypt) {
    // EVP lengths are int; the margin of 32 keeps both the cast below and `written + last` in
    // range after padding.
    if (size > static_cast<std::size_t>(INT_MAX) - 32)
        throw EncryptFile::DecryptError("data too large");
    Cipher cipher(EVP_CIPHER_CTX_new());
    if (!cipher) throw EncryptFile::DecryptError(OpenSslError("no cipher context"));
    EncryptFile::SetAesParams(cipher.get(), entry.key, entry.iv, encrypt);
    // Padding adds 1 to 16 bytes, so one spare block is enough: 20 bytes encrypt to 32, and 16
    // also become 32.
    EncryptFile::Bytes out(size + EncryptFile::blockSize / 8);
    int written = 0;
    int last = 0;
    // The final call checks the padding when decrypting; empty input, or a length that is no
    // multiple of 16, fails there.
    if (EVP_CipherUpdate(cipher.get(), out.data(), &written, input, static_cast<int>(size)) != 1 ||
        EVP_CipherFinal_ex(cipher.get(), out.data() + written, &last) != 1) {
        throw EncryptFile::DecryptError(
            OpenSslError(encrypt ? "encryption failed" : "padding is invalid"));
    }
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

}  // namespace

std::map<std::string, std::string> EncryptFile::encryptionKey_Dict() {
    return BuildSettings::Current()->EncryptionKeys;
}

std::map<std::string, std::string> EncryptFile::encryptionIV_Dict() {
    return BuildSettings::Current()->EncryptionIVs;
}

// Lengths count bytes: "abc" with 5 and '.' gives "abc..", with 2 gives "ab"; a negative length
// counts as 0.
std::string EncryptFile::PaddingString(const std::string& str, int len, char PaddingCharacter) {
    auto n = static_cast<std::size_t>(len < 0 ? 0 : len);
    if (str.size() < n) return str + std::string(n - str.size(), PaddingCharacter);
    return str.substr(0, n);
}

void EncryptFile::SetAesParams(EVP_CIPHER_CTX* cipher, const std::string& key,
                               const std::string& iv, bool encrypt) {
    // EVP reads exactly 32 key bytes and 16 vector bytes from bare pointers, so both texts must
    // have full length before the call.
    std::string keyText = PaddingString(key, keySize / 8, '.');
    std::string ivText = PaddingString(iv, blockSize / 8, '.');
    if (EVP_CipherInit_ex(cipher, EVP_aes_256_cbc(), nullptr,
                          reinterpret_cast<const unsigned char*>(keyText.data()),
                          reinterpret_cast<const unsigned char*>(ivText.data()),
                          encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(cipher, 1) != 1) {
        throw DecryptError(OpenSslError("cipher set-up failed"));
    }
}

std::optional<EncryptFile::Bytes> EncryptFile::Encrypt(const Bytes& rawData,
                                                       const std::string& key) {
    return Encrypt(rawData.data(), rawData.size(), key);
}

std::optional<EncryptFile::Bytes> EncryptFile::Encrypt(const unsigned char* data, std::size_t size,
                                                       const std::string& key) {
    auto entry = Lookup(key);
    if (!entry) return std::nullopt;
    return Run(data, size, *entry, true);
}

std::optional<EncryptFile::Bytes> EncryptFile::Decrypt(const Bytes& encryptedData,
                                                       const std::string& key) {
    auto entry = Lookup(key);
    if (!entry) return std::nullopt;
    return Run(encryptedData.data(), encryptedData.size(), *entry, false);
}
