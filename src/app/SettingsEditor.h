#pragma once

#include "app/Settings.h"
#include "app/TextTable.h"

#include <QDate>

#include <array>
#include <optional>
#include <string_view>

namespace rv {

// The pages of the settings window, in the order of its tree. A page's number is also the position of its node
// among all nodes of the tree in display order (children right after their parent), whether the parent is expanded
// or not: navigation rests on that equality, and the status bar opens the window on Stealth and BruteForce by it.
enum class SettingsPage : int {
    General,
    DefaultPause,
    Sorting,
    Protection,
    Notifications,
    Language,
    Updates,
    Backup,
    WorkFolder,
    Shortcuts,
    UrlBox,
    UserNameBox,
    BruteForce,
    Smtp,
    Stealth,
    Keyboard,
    Pwned,
    // Pages for the settings this program added; after the others, so that no page moves.
    Login,
    Online,
};

inline constexpr int SettingsPageCount = 19;

// One node of the tree: its parent (none for a top node), its text, and whether it starts expanded.
struct SettingsNode {
    SettingsPage page;
    std::optional<SettingsPage> parent;
    Text text;
    bool dropFirstCharacter; // the text's first character (its "&") is not shown
    bool expanded;
};

// The tree, node k in entry k.
extern const std::array<SettingsNode, SettingsPageCount> SettingsTree;

// The node text of page in language.
std::string nodeText(int language, SettingsPage page);

// The entries of the lists whose values are not their positions.
inline constexpr std::array<int, 15> PauseChoices{0,    250,  500,  750,  1000, 1250, 1500, 1750,
                                                  2000, 2500, 3000, 4000, 5000, 7500, 10000}; // ms
inline constexpr std::array<std::string_view, 15> PauseChoiceTexts{"(none)", "0.25 s", "0.5 s",  "0.75 s", "1 s",
                                                                   "1.25 s", "1.5 s",  "1.75 s", "2 s",    "2.5 s",
                                                                   "3 s",    "4 s",    "5 s",    "7.5 s",  "10 s"};
inline constexpr std::array<int, 7> KeyboardTimeChoices{500, 750, 1000, 1250, 1500, 1750, 2000}; // ms
inline constexpr std::array<std::string_view, 2> LanguageChoiceTexts{"Nederlands", "Engels"};
inline constexpr std::array<std::string_view, 4> UpdateIntervalTexts{"elke dag", "1 x per week", "1 x per 2 weken",
                                                                     "1 x per maand"};
inline constexpr std::array<std::string_view, 6> KeyboardSizeTexts{"25", "30", "35", "40", "45", "50"};
inline constexpr std::array<std::string_view, 6> UrlKeyLabels{"Ctrl+D/F1", "Ctrl+E/F2", "Ctrl+H/F3",
                                                              "Ctrl+N/F4", "Ctrl+S/F5", "Ctrl+W/F6"};
inline constexpr std::array<std::string_view, 6> UserKeyLabels{
    "Ctrl+D/F7", "Ctrl+E/F8", "Ctrl+N/F9", "Ctrl+Shitf+G/F10", "Ctrl+Shift+H/F11", "Ctrl+Shift+K/F12"};

// The position of value in choices; nothing when it is none of them.
template <size_t N> std::optional<int> choiceIndex(const std::array<int, N> &choices, int value) {
    for (size_t i = 0; i < N; ++i)
        if (choices[i] == value) return static_cast<int>(i);
    return std::nullopt;
}

// The entries of the animation-time list: the seconds with a decimal comma in Dutch, a point otherwise.
std::array<std::string, 7> keyboardTimeTexts(int language);

// The next update check for an interval chosen in the window: the last check + 1 day (0, every day), + 7 (1,
// weekly), + 14 (2, every two weeks) or + 28 days (3, monthly).
QDate nextUpdateCheckFor(const QDate &lastCheck, int interval);

// What keeps the pending settings from being taken: the text to tell and the page that holds the field.
struct SettingsProblem {
    Text text;
    SettingsPage page;
};
std::optional<SettingsProblem> pendingSettingsProblem(const Settings &pending);

// Puts the values the settings window edits from pending into program: everything but the vault to reopen, the
// sealed key cost and the stored forms of secrets that could not be read. The number of attempts and the mail
// count only with the protection on; an empty host is the default one.
void takePendingSettings(Settings &program, const Settings &pending);

} // namespace rv
