#pragma once

#include "base/Result.h"
#include "base/Secret.h"
#include "platform/SecretStore.h"

#include <string>
#include <string_view>

namespace rv {

// The SMTP password of the mail-to-safe feature never stands in the settings file in the clear. The value of
// BRUTE FORCE PROTECTION/SMTPPwd is one of:
//   ""                      no password;
//   "keyring:"              the password is in the user's secret store under SMTPStoreKey;
//   "sealed:" + base64      nonce + crypto_secretbox of the password under the key in the key file beside the
//                           settings file (32 random bytes, mode 0600, made on first use);
//   digits 0-9, A-U         the form of earlier versions (two base-31 digits per character), read only.
// The markers hold a ':' so that they can never be taken for the old form.
inline constexpr std::string_view SMTPStoreKey = "SMTPPwd";
inline constexpr std::string_view SMTPKeyringMarker = "keyring:";
inline constexpr std::string_view SMTPSealedMarker = "sealed:";

// Name of the key file for sealed values, in the folder of the settings file.
inline constexpr std::string_view SMTPKeyFile = "Rudavadu.key";

// The ini value for Pwd. With the store available the password goes into the store (and an empty password is
// removed from it); when the store refuses the write, or there is no store, the password is sealed, creating the
// key file when it is missing or damaged. Fails only when the key file cannot be written.
Result<std::string> smtpPasswordToIni(const Secret &pwd, SecretStore &store, const std::string &keyFile);

// The password that the ini value stands for. Empty value: empty password. Fails (the caller then uses an empty
// password) when the store has no such entry or is absent, the key file is missing or of the wrong size, the
// sealed value does not open, or the value is none of the forms above.
Result<Secret> smtpPasswordFromIni(const std::string &value, SecretStore &store, const std::string &keyFile);

// The same protection for any other secret of the settings file: the value is "", SMTPKeyringMarker or
// SMTPSealedMarker + base64 as above, the secret kept in the store under storeKey and sealed with the same key file.
// Any other value is the secret itself, typed into the file by hand; the next write protects it.
Result<std::string> protectedSecretToIni(const Secret &secret, SecretStore &store, const std::string &keyFile,
                                         std::string_view storeKey);
Result<Secret> protectedSecretFromIni(const std::string &value, SecretStore &store, const std::string &keyFile,
                                      std::string_view storeKey);

// The old form: each pair of base-31 digits (case-insensitive) is one character code; a final single digit is
// ignored. Codes up to 255 are Windows-1252 characters, like every other text of the old program (128 is "€"); the
// result is UTF-8; a code 0 is dropped. Fails when a character is not a base-31 digit.
Result<Secret> decodeBase31(std::string_view value);

} // namespace rv
