#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <openssl/types.h>

// The save file cipher: AES-256-CBC with PKCS#7 padding, one key and one initialisation vector per
// save-format version (the version of the application that wrote the file). The tables are
// settings of the build, filled before first use.
class EncryptFile {
public:
    using Bytes = std::vector<unsigned char>;

    // Bits.
    static constexpr int keySize = 256;
    static constexpr int blockSize = 128;

    static std::map<std::string, std::string> encryptionKey_Dict();
    static std::map<std::string, std::string> encryptionIV_Dict();

    // nullopt (logged) when `key`, a save-format version, has no entry in both tables.
    static std::optional<Bytes> Encrypt(const Bytes& rawData, const std::string& key);
    static std::optional<Bytes> Encrypt(const unsigned char* data, std::size_t size,
                                        const std::string& key);
    // As Encrypt; throws DecryptError when the bytes do not decrypt (wrong key, damaged bytes).
    static std::optional<Bytes> Decrypt(const Bytes& encryptedData, const std::string& key);

    // Sets up `cipher` for AES-256-CBC with PKCS#7 from key and vector texts, completing short
    // texts with full stops and cutting long ones.
    static void SetAesParams(EVP_CIPHER_CTX* cipher, const std::string& key, const std::string& iv,
                             bool encrypt);
    static std::string PaddingString(const std::string& str, int len, char PaddingCharacter);

    class DecryptError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
};
