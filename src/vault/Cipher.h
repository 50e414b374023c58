#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rv {

// The three key numbers derived from a master password. All zero means "no password".
struct CipherKeys {
    uint64_t C1 = 0;
    uint64_t C2 = 0;
    uint64_t C3 = 0;

    bool isValid() const { return C1 != 0 || C2 != 0 || C3 != 0; }
    // The legacy format uses only the low 16 bits of each number.
    CipherKeys low16() const { return {C1 & 0xFFFF, C2 & 0xFFFF, C3 & 0xFFFF}; }
};

// Derives the key numbers from a password as typed, through its bytes (passwordBytes: the Windows-1252 form where
// every character has one).
CipherKeys deriveKeys(std::string_view password);

// Derives the key numbers from the bytes given, as they are.
CipherKeys keysFromBytes(std::string_view bytes);

// Version tweak added to the start key. Kind 1: the running program's version (enciphering); Kind 2: the version of
// the file being read (deciphering). Versions outside the table, and for Kind 2 versions up to "2.3", give 0.
uint16_t versionTweak(int Kind, std::string_view version);

// Enciphers a text that arrives in pieces: the key runs on from one piece to the next, so the pieces together give
// what one call on the whole text gives.
class Cipher {
public:
    Cipher(uint64_t startKey, uint64_t constant1, uint64_t constant2)
        : m_key(startKey), m_c1(constant1), m_c2(constant2) {}
    // Appends the upper-case hexadecimal digit pairs of S to out.
    void append(std::string &out, std::string_view S);

private:
    uint64_t m_key, m_c1, m_c2;
};

// Enciphers S into upper-case hexadecimal digit pairs. startKey is taken as is: callers add the version tweak.
std::string encryptRaw(std::string_view S, uint64_t startKey, uint64_t constant1, uint64_t constant2);

// Deciphers a text of hexadecimal pairs; never fails (invalid pairs count as cipher byte 0).
std::string decryptRaw(std::string_view S, uint64_t startKey, uint64_t constant1, uint64_t constant2);

// The encryptor that Encrypt uses: the start key plus the running program's version tweak.
Cipher makeCipher(uint64_t startKey, uint64_t constant1, uint64_t constant2);

// Encrypt with the running program's version tweak.
std::string encrypt(std::string_view S, uint64_t startKey, uint64_t constant1, uint64_t constant2);

// Decrypt with the tweak of the file version fileVersion.
std::string decrypt(std::string_view S, uint64_t startKey, uint64_t constant1, uint64_t constant2,
                    std::string_view fileVersion);

} // namespace rv
