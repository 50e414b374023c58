/*
 * Describes the tree of settings pages as a constant table checked at compile time, and provides
 * the helpers the settings editor uses: node labels, keyboard time labels, the next update date, a
 * check of pending edits and the copy of pending edits into the program's settings.
 * pendingSettingsProblem reports a value that would not survive the settings file, and
 * takePendingSettings copies a pending Settings into the live one field by field.
 */
#include "app/SettingsEditor.h"

#include "passwords/BreachCheck.h"

#include <algorithm>

namespace rv {

namespace {

using P = SettingsPage;

// Rows follow SettingsPage order, each giving its page, parent page, label text and two flags; a
// parent is always a top-level row.
constexpr std::array<SettingsNode, SettingsPageCount> Tree{{
    {P::General, std::nullopt, Text::GeneralTab, true, true},
    {P::DefaultPause, P::General, Text::DefaultPause, false, false},
    {P::Sorting, P::General, Text::Sorting, false, false},
    {P::Protection, P::General, Text::Protection, false, false},
    {P::Notifications, P::General, Text::Notifications, false, false},
    {P::Language, P::General, Text::Language, false, false},
    {P::Updates, P::General, Text::UpdatesHeading, false, false},
    {P::Backup, P::General, Text::BackupHeading, false, false},
    {P::WorkFolder, P::General, Text::WorkFolder, false, false},
    {P::Shortcuts, std::nullopt, Text::ShortcutsTab, true, true},
    {P::UrlBox, P::Shortcuts, Text::UrlBox, false, false},
    {P::UserNameBox, P::Shortcuts, Text::UserNameBox, false, false},
    {P::BruteForce, std::nullopt, Text::BruteForceHeading, false, true},
    {P::Smtp, P::BruteForce, Text::SmtpSettings, false, false},
    {P::Stealth, std::nullopt, Text::StealthHeading, false, true},
    {P::Keyboard, P::Stealth, Text::Keyboard, false, false},
    {P::Pwned, std::nullopt, Text::PwnedHeading, false, false},
    {P::Login, std::nullopt, Text::SettingsLoginNode, false, false},
    {P::Online, std::nullopt, Text::SettingsOnlineNode, false, false},
}};

// Node k shows page k, and a child follows its parent (directly or after its elder siblings): the display order is
// the order of the table.
constexpr bool treeKeepsPageOrder() {
    // Rejects a row whose page differs from its index, a parent that is not earlier or is itself a
    // child, and any row between a parent and its child that has another parent. For Smtp at 13
    // with parent BruteForce at 12 no rows lie between; for UserNameBox at 11, row 10 has the same
    // parent, Shortcuts.
    for (size_t k = 0; k < Tree.size(); ++k) {
        if (static_cast<size_t>(Tree[k].page) != k) return false;
        if (const auto parent = Tree[k].parent) {
            const auto p = static_cast<size_t>(*parent);
            if (p >= k || Tree[p].parent) return false;
            for (size_t between = p + 1; between < k; ++between)
                if (Tree[between].parent != parent) return false;
        }
    }
    return true;
}
static_assert(treeKeepsPageOrder(), "node k of the settings tree must show page k");
static_assert(static_cast<int>(P::Stealth) == 14 && static_cast<int>(P::BruteForce) == 12,
              "the status bar opens these pages by number");

} // namespace

// Copy of the table for other files; the compile-time checks hold for it.
const std::array<SettingsNode, SettingsPageCount> SettingsTree = Tree;

// Indexes the table by page number, which the static_assert makes valid; when the row asks, the
// first character of the text is dropped, and an empty text stays empty.
std::string nodeText(int language, SettingsPage page) {
    const SettingsNode &node = Tree[static_cast<size_t>(page)];
    std::string t(text(language, node.text));
    if (node.dropFirstCharacter && !t.empty()) t.erase(0, 1);
    return t;
}

std::array<std::string, 7> keyboardTimeTexts(int language) {
    // Index k matches the k-th allowed keyboard time, 500 to 2000 ms in steps of 250; Dutch uses a
    // decimal comma.
    std::array<std::string, 7> out{"0.5", "0.75", "1", "1.25", "1.5", "1.75", "2"};
    if (language == C_NL)
        for (std::string &t : out)
            std::replace(t.begin(), t.end(), '.', ',');
    return out;
}

QDate nextUpdateCheckFor(const QDate &lastCheck, int interval) {
    // Interval 0 or less gives the next day, 1 gives 7 days, 2 gives 14 days, 3 or more gives 28
    // days.
    if (interval <= 0) return lastCheck.addDays(1);
    if (interval >= 3) return lastCheck.addDays(28);
    return lastCheck.addDays(7 * interval);
}

std::optional<SettingsProblem> pendingSettingsProblem(const Settings &pending) {
    // The settings file keeps a default PIN of four bytes only; anything else would be passed over at the next start.
    const std::string &pin = pending.defaultPin;
    // Printable ASCII only, 0x20 to 0x7E.
    const bool plain = std::all_of(pin.begin(), pin.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    // Names the page to open so the user can correct the PIN.
    if (pin.size() != 4 || !plain) return SettingsProblem{Text::DefaultPinInvalid, SettingsPage::Protection};
    return std::nullopt;
}

// Fields not listed, such as window, lastFile, antiSpam, sealedCost and the unrecoverable stored
// secrets, keep the program's values.
void takePendingSettings(Settings &program, const Settings &pending) {
    Settings &g = program;
    const Settings &l = pending;
    g.language = l.language;
    g.defaultPause = l.defaultPause;
    g.groupsSorted = l.groupsSorted;
    g.itemsSorted = l.itemsSorted;
    g.expiryMessages = l.expiryMessages;
    g.autoUpdateOn = l.autoUpdateOn;
    g.updateInterval = l.updateInterval;
    g.lastUpdateCheck = l.lastUpdateCheck;
    g.nextUpdateCheck = l.nextUpdateCheck;
    g.workFolder = l.workFolder;
    g.messageLevel = l.messageLevel;
    g.keyboardSize = l.keyboardSize;
    g.keyboardEnlarge = l.keyboardEnlarge;
    g.keyboardBold = l.keyboardBold;
    g.keyboardLastVisible = l.keyboardLastVisible;
    g.keyboardTime = l.keyboardTime;
    g.stealthMode = l.stealthMode;
    g.pinProtect = l.pinProtect;
    g.protectMinutes = l.protectMinutes;
    g.pinMinimize = l.pinMinimize;
    g.urlKeys = l.urlKeys;
    g.userKeys = l.userKeys;
    g.bruteForceProtection = l.bruteForceProtection;
    // With protection off the limit drops to 0, which writeSettings stores as an empty value.
    g.attemptLimit = l.bruteForceProtection ? l.attemptLimit : 0;
    g.mailEnabled = l.mailEnabled && l.bruteForceProtection;
    g.smtpHost = l.smtpHost;
    g.smtpPort = l.smtpPort;
    g.smtpUser = l.smtpUser;
    g.smtpPassword = l.smtpPassword;
    g.safeAddress = l.safeAddress;
    g.mailFrom = l.mailFrom;
    g.checkPwned = l.checkPwned;
    g.makeBackups = l.makeBackups;
    // An emptied host falls back to the built-in one.
    g.pwnedHost = l.pwnedHost.empty() ? std::string(DefaultBreachHost) : l.pwnedHost;
    g.pwnedApiKey = l.pwnedApiKey;
    g.loginBrowser = l.loginBrowser;
    g.onlineHost = l.onlineHost.empty() ? std::string(DefaultOnlineHost) : l.onlineHost;
    g.caBundle = l.caBundle;
    g.defaultPin = l.defaultPin;
}

} // namespace rv
