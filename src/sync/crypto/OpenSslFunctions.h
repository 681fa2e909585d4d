#pragma once

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace quillet {

// The functions of OpenSSL's libcrypto that encryption calls, looked up when encryption is first
// needed: a program that never syncs does not load the library (about 1.5 MB of its pages) at all.
struct OpenSslFunctions {
    decltype(&::HMAC) hmac = nullptr;
    decltype(&::EVP_sha256) sha256 = nullptr;
    decltype(&::EVP_aes_256_gcm) aes256Gcm = nullptr;
    decltype(&::EVP_CIPHER_CTX_new) cipherNew = nullptr;
    decltype(&::EVP_CIPHER_CTX_free) cipherFree = nullptr;
    decltype(&::EVP_CIPHER_CTX_ctrl) cipherControl = nullptr;
    decltype(&::EVP_EncryptInit_ex) encryptInit = nullptr;
    decltype(&::EVP_EncryptUpdate) encryptUpdate = nullptr;
    decltype(&::EVP_EncryptFinal_ex) encryptFinal = nullptr;
    decltype(&::EVP_DecryptInit_ex) decryptInit = nullptr;
    decltype(&::EVP_DecryptUpdate) decryptUpdate = nullptr;
    decltype(&::EVP_DecryptFinal_ex) decryptFinal = nullptr;
    decltype(&::RAND_bytes) randomBytes = nullptr;

    // Loads the library on the first call (from any thread); a QuilletError of kind Service when
    // it or one of the functions cannot be found.
    static const OpenSslFunctions& get();
};

} // namespace quillet
