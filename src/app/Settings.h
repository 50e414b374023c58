#pragma once

#include "app/TextTable.h"
#include "base/Result.h"
#include "base/Secret.h"
#include "passwords/BreachCheck.h"
#include "platform/SecretStore.h"
#include "protection/Pin.h"
#include "vault/SealedFile.h"

#include <QDate>

#include <array>
#include <optional>
#include <string>

namespace rv {

// The maker's site, until the settings name another.
inline constexpr std::string_view DefaultOnlineHost = "www.devozod.nl";

// Where the main window stood when the program last ended: the top left of its frame and the size inside the frame
// of its normal (not maximised) place, in pixels; whether it
// was maximised, and the sizes of the two panes of the window's splitter and of the list splitter. A width or height
// of 0 means none was kept: the window takes its default size. Whether the place still fits a screen is the
// window's to judge.
struct WindowPlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool maximised = false;
    std::array<int, 2> vaultSplit{}; // the lists beside the detail panel; {0, 0}: the default
    std::array<int, 2> listSplit{};  // the group list beside the item list; {0, 0}: the default

    bool kept() const { return width > 0 && height > 0; }
    bool operator==(const WindowPlace &) const = default;
};

// Every setting of the program, as kept in the settings file (Rudavadu.cfg). The initial values are the built-in
// start values; defaultSettings adds the dates.
struct Settings {
    int language = C_NL;     // C_NL or C_UK
    int defaultPause = 1000; // ms
    bool groupsSorted = false;
    bool itemsSorted = false;
    bool expiryMessages = true; // expiry messages
    bool autoUpdateOn = false;
    int updateInterval = 0; // 0..3
    QDate lastUpdateCheck;
    QDate nextUpdateCheck;
    std::string workFolder;
    int messageLevel = 2; // message level
    bool pinProtect = false;
    int protectMinutes = 5; // minutes
    bool pinMinimize = false;
    int keyboardSize = 1;
    int stealthMode = 0; // 0 off, 1 on, 2 strict
    bool keyboardEnlarge = true;
    bool keyboardBold = true;
    bool keyboardLastVisible = true;
    int keyboardTime = 1000; // ms
    std::array<std::string, 6> urlKeys{".com", ".edu", "http://", ".nl", "https://", "www."};
    std::array<std::string, 6> userKeys{".com", ".eud", ".nl", "@gmail.com", "@outlook.com", "@yahoo.com"};
    bool bruteForceProtection = false; // brute force protection
    int attemptLimit = 0;              // attempts allowed, 1..9 once set
    bool mailEnabled = false;
    std::string smtpHost;
    std::string smtpPort = "25";
    std::string smtpUser;
    std::string safeAddress; // the mailbox saved vaults are mailed to; empty: nothing is mailed
    std::string mailFrom;    // the sender of those mails; empty: nothing is mailed
    std::string antiSpam;    // the daily count of those mails in its stored form (protection/SafeMail.h)
    Secret smtpPassword;
    // The stored form of an SMTP password that could not be recovered in this run (no keyring this session, a lost
    // key file). It is written back unchanged while smtpPassword stays empty, so that a session without the keyring
    // does not lose the password for good.
    std::string unrecoverableSmtpPassword;
    // Why the stored SMTP password could not be recovered in this run, until the user has been told.
    std::optional<std::string> smtpPasswordLost;
    bool checkPwned = true;
    std::string pwnedHost{DefaultBreachHost}; // the breach service's host, optionally with ":port"
    Secret pwnedApiKey;                       // the breach service's API key; stored like the SMTP password
    // The stored form of an API key that could not be recovered in this run; written back unchanged while
    // pwnedApiKey stays empty (see unrecoverableSmtpPassword).
    std::string unrecoverablePwnedApiKey;
    bool makeBackups = true;
    std::string loginBrowser; // the command that opens an address for a login; empty: the desktop's browser
    std::string onlineHost{DefaultOnlineHost}; // the maker's site: news, updates, advertisements and links
    std::string caBundle;               // a file of CA certificates trusted for HTTPS and SMTP; empty: the system's own
    std::string defaultPin{DefaultPin}; // the PIN of a vault that has none of its own
    std::string lastFile;               // the vault to reopen at start; empty: none
    // Key derivation cost of a sealed save ([STRONG ENCRYPTION] Passes, MemoryMiB: raise only).
    SealedCost sealedCost = defaultSealedCost();
    WindowPlace window; // [WINDOW]
};

// The entry of the breach service's API key in the user's secret store.
inline constexpr std::string_view PwnedApiKeyStoreKey = "PwnedApiKey";

// The built-in start values, before the settings file is read: the last check is today, the next one tomorrow.
Settings defaultSettings(const QDate &today);

struct SettingsReadOutcome {
    bool fileFound = false;        // false: no settings file yet, every key read as absent
    std::optional<Error> error;    // the file exists but could not be read; every key was read as absent
    bool lostSmtpPassword = false; // a stored SMTP password could not be recovered and reads as empty
    bool lostPwnedApiKey = false;  // a stored API key of the breach service could not be recovered and reads as empty

    bool ok() const { return !error; }
};

// Reads the settings file at path into inst, on top of the values already there (a few keys keep the current value
// when absent). A missing file is no error. The folder of path holds the key file of a sealed SMTP password.
SettingsReadOutcome readSettings(const std::string &path, Settings &inst, SecretStore &store, const QDate &today);

// Only the window's place from the settings file at path (read before the window first shows); none when the file
// is missing or unreadable.
WindowPlace readWindowPlace(const std::string &path);

// Writes every setting into the settings file at path, keeping every section and key of the existing file that
// this program does not know. The file is replaced atomically: a failed write leaves the old file whole. An
// existing file that cannot be read is left alone (its other keys would be lost) and reported.
Status writeSettings(const std::string &path, const Settings &inst, SecretStore &store);

// The notice for the user that the stored SMTP password could not be recovered in this run and is kept as it was.
// Call it when the password is needed: the first call gives the text (in the language of inst), every later call,
// and every call when nothing was lost or the user has entered a new password since, gives nothing.
std::optional<std::string> smtpPasswordNotice(Settings &inst);

// The value of FILE/Name for the vault filePath shown in the window title: empty when the title's name (between
// the first "[" and the first "]" after it, without a trailing "*") is "new file" in any case, else filePath.
std::string fileNameForSettings(const std::string &title, const std::string &filePath);

} // namespace rv
