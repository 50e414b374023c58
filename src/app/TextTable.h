/*
 * Gives every user text of the program a name and declares the ways to look its wording up. Each
 * of the two X-macro lists, RV_NUMBERED_TEXTS and RV_OWN_TEXTS, is expanded twice below: once into
 * the Text enumerators and once into the AllTexts array. So a row added to a list gets both its
 * enumerator and its place in the array, in the same order. Wordings are fetched by Text id and
 * language base through text and formatText, or by raw number through resourceString. uiTextUtf8
 * forms that raw number by adding the language base to a row number of the numbered table.
 */
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace rv {

// Language bases of the text table: UI text N is the text numbered base + N.
inline constexpr int C_NL = 1000;
// A language is passed around as its base, and a row's number is added to it. For example,
// uiTextUtf8(C_UK, 730) asks resourceString for 2730, the English wording of the row named Ok,
// while uiTextUtf8(C_NL, 730) asks for 1730, its Dutch wording.
inline constexpr int C_UK = 2000;

// Every user text has a name. X(Name, N) for each row of the numbered text table, N being the row's number; the
// rows without a known wording are named UnwordedN.
#define RV_NUMBERED_TEXTS(X)                                                                                           \
    /* Main window: menus, captions, hints and the common messages. */                                                 \
    X(FileMenu, 0)                                                                                                     \
    X(NewFile, 10)                                                                                                     \
    X(OpenFile, 20)                                                                                                    \
    X(OpenOldVersion, 22)                                                                                              \
    X(SaveFile, 30)                                                                                                    \
    X(ManageBackups, 35)                                                                                               \
    X(FileSeparator1, 40)                                                                                              \
    X(Print, 42)                                                                                                       \
    X(PrintFont, 44)                                                                                                   \
    X(PrintDialog, 45)                                                                                                 \
    X(FileSeparator2, 46)                                                                                              \
    X(Export, 48)                                                                                                      \
    X(Import, 49)                                                                                                      \
    X(Exit, 50)                                                                                                        \
    X(GroupsMenu, 100)                                                                                                 \
    X(AddGroup, 110)                                                                                                   \
    X(AddGroupHint, 111)                                                                                               \
    X(DeleteGroup, 120)                                                                                                \
    X(DeleteGroupHint, 121)                                                                                            \
    X(RenameGroup, 125)                                                                                                \
    X(RenameGroupCaption, 126)                                                                                         \
    X(RenameGroupPrompt, 127)                                                                                          \
    X(RenameGroupHint, 128)                                                                                            \
    X(GroupExists, 129)                                                                                                \
    X(SortGroups, 130)                                                                                                 \
    X(SortGroupsHint, 131)                                                                                             \
    X(ItemsMenu, 200)                                                                                                  \
    X(AddItem, 210)                                                                                                    \
    X(AddItemHint, 211)                                                                                                \
    X(DeleteItem, 220)                                                                                                 \
    X(DeleteItemHint, 221)                                                                                             \
    X(RenameItem, 225)                                                                                                 \
    X(RenameItemCaption, 226)                                                                                          \
    X(RenameItemPrompt, 227)                                                                                           \
    X(RenameItemHint, 228)                                                                                             \
    X(ItemExists, 229)                                                                                                 \
    X(SortItems, 230)                                                                                                  \
    X(SortItemsHint, 231)                                                                                              \
    X(OptionsMenu, 300)                                                                                                \
    X(LanguageMenu, 310)                                                                                               \
    X(Dutch, 311)                                                                                                      \
    X(English, 312)                                                                                                    \
    X(SearchForUpdate, 314)                                                                                            \
    X(HelpMenu, 400)                                                                                                   \
    X(Copyright, 410)                                                                                                  \
    X(Commercial, 420)                                                                                                 \
    X(CopyShortcut, 450)                                                                                               \
    X(PasteShortcut, 460)                                                                                              \
    X(SelectAllShortcut, 470)                                                                                          \
    X(StandardPage, 490)                                                                                               \
    X(OtherPage, 495)                                                                                                  \
    X(Url, 500)                                                                                                        \
    X(UserName, 510)                                                                                                   \
    X(Password, 520)                                                                                                   \
    X(ExcludedCharacters, 525)                                                                                         \
    X(Notes, 530)                                                                                                      \
    X(CopyUrlHint, 600)                                                                                                \
    X(CopyUserNameHint, 610)                                                                                           \
    X(CopyPasswordHint, 620)                                                                                           \
    X(ShowPasswordHint, 630)                                                                                           \
    X(RandomPasswordHint, 640)                                                                                         \
    X(NewPasswordCaption, 700)                                                                                         \
    X(EnterPassword, 710)                                                                                              \
    X(EnterPasswordAgain, 720)                                                                                         \
    X(Ok, 730)                                                                                                         \
    X(Cancel, 740)                                                                                                     \
    X(Login, 800)                                                                                                      \
    X(LoginHint, 801)                                                                                                  \
    X(LoginWizardHint, 802)                                                                                            \
    X(ProtectionStrictHint, 850)                                                                                       \
    X(ProtectionHint, 852)                                                                                             \
    X(InputCaption, 900)                                                                                               \
    X(PasswordFor, 901)                                                                                                \
    X(AttemptOpen, 902)                                                                                                \
    X(AttemptOf, 903)                                                                                                  \
    X(OlderVersionSaved, 905)                                                                                          \
    X(SaveInThisVersion, 906)                                                                                          \
    X(Saved, 910)                                                                                                      \
    X(ConfirmationCaption, 920)                                                                                        \
    X(SaveChanges, 921)                                                                                                \
    X(WantLogin, 925)                                                                                                  \
    X(PasswordWrong, 930)                                                                                              \
    X(NewGroupCaption, 940)                                                                                            \
    X(NewGroupPrompt, 941)                                                                                             \
    X(DeleteGroupQuestion, 950)                                                                                        \
    X(DeleteGroupQuestionEnd, 951)                                                                                     \
    X(NewItemCaption, 960)                                                                                             \
    X(NewItemPrompt, 961)                                                                                              \
    X(ItemQuestion, 970)                                                                                               \
    X(FromGroup, 971)                                                                                                  \
    X(DeleteQuestionEnd, 972)                                                                                          \
    X(MoveToGroupQuestionEnd, 973)                                                                                     \
    X(OverwriteLoginSequence, 975)                                                                                     \
    X(MoveToSameGroup, 977)                                                                                            \
    X(TheItem, 978)                                                                                                    \
    X(AlreadyInGroup, 979)                                                                                             \
    X(NotAVault, 980)                                                                                                  \
    X(FileDestroyed, 982)                                                                                              \
    X(UrlUnreachable, 985)                                                                                             \
    X(QuestionCaption, 987)                                                                                            \
    X(UpdateAvailable, 988)                                                                                            \
    X(UpdateDownloaded, 989)                                                                                           \
    X(PasswordTooShort, 990)                                                                                           \
    X(PasswordsDiffer, 991)                                                                                            \
    X(DeleteExportSoon, 992)                                                                                           \
    X(NothingToExport, 993)                                                                                            \
    X(SaveFirst, 994)                                                                                                  \
    X(FileImported, 995)                                                                                               \
    X(DeleteCaption, 996)                                                                                              \
    X(DeleteImportedFile, 997)                                                                                         \
    X(ExportedTo, 998)                                                                                                 \
    /* Login-sequence editor, settings dialog, alert mail, keyboard captions, expiry date, message levels, PIN. */     \
    X(LoginSequenceEditor, 2000)                                                                                       \
    X(SequenceField, 2010)                                                                                             \
    X(SequencePause, 2020)                                                                                             \
    X(SequenceKeys, 2025)                                                                                              \
    X(SequenceCount, 2030)                                                                                             \
    X(SequenceAdd, 2040)                                                                                               \
    X(SequenceUndo, 2050)                                                                                              \
    X(ClearSequence, 2060)                                                                                             \
    X(LoginSequence, 2070)                                                                                             \
    X(SequenceCommands, 2080)                                                                                          \
    X(AddBefore, 2090)                                                                                                 \
    X(AddAfter, 2100)                                                                                                  \
    X(DeleteCommand, 2110)                                                                                             \
    X(EditorOk, 2120)                                                                                                  \
    X(EditorCancel, 2130)                                                                                              \
    X(Unworded2140, 2140)                                                                                              \
    X(Unworded2142, 2142)                                                                                              \
    X(SettingsCaption, 2500)                                                                                           \
    X(GeneralTab, 2510)                                                                                                \
    X(DefaultPause, 2520)                                                                                              \
    X(AutoUpdateSearch, 2530)                                                                                          \
    X(UpdateInterval, 2540)                                                                                            \
    X(Language, 2550)                                                                                                  \
    X(Sorting, 2552)                                                                                                   \
    X(GroupsSorted, 2553)                                                                                              \
    X(ItemsSorted, 2556)                                                                                               \
    X(ShortcutsTab, 2560)                                                                                              \
    X(UrlBox, 2570)                                                                                                    \
    X(UserNameBox, 2580)                                                                                               \
    X(Reset, 2590)                                                                                                     \
    X(WorkFolder, 2600)                                                                                                \
    X(Protection, 2602)                                                                                                \
    X(Notifications, 2604)                                                                                             \
    X(AttemptsAllowed, 2610)                                                                                           \
    X(MailLastFile, 2620)                                                                                              \
    X(SmtpSettings, 2625)                                                                                              \
    X(Port, 2630)                                                                                                      \
    X(FileMailed, 2640)                                                                                                \
    X(MailLimitReached, 2650)                                                                                          \
    X(MailFailed, 2660)                                                                                                \
    X(MailFileFailed, 2670)                                                                                            \
    X(Keyboard, 2671)                                                                                                  \
    X(KeyboardAnimation, 2672)                                                                                         \
    X(EnlargeKeys, 2673)                                                                                               \
    X(BoldKeys, 2674)                                                                                                  \
    X(LastCharacterVisible, 2675)                                                                                      \
    X(AnimationTime, 2676)                                                                                             \
    X(KeyboardSize, 2680)                                                                                              \
    X(ProgramFunctionKeys, 2682)                                                                                       \
    X(OptionOff, 2684)                                                                                                 \
    X(OptionOn, 2686)                                                                                                  \
    X(OnWithSafe, 2690)                                                                                                \
    X(OnWithoutSafe, 2692)                                                                                             \
    X(Off, 2694)                                                                                                       \
    X(CheckPwnedOnUserName, 2698)                                                                                      \
    X(Unworded2700, 2700)                                                                                              \
    X(KeyboardPrefix, 2755)                                                                                            \
    X(KeyboardEnterUrl, 2760)                                                                                          \
    X(KeyboardEnterUserName, 2762)                                                                                     \
    X(KeyboardEnterPassword, 2764)                                                                                     \
    X(KeyboardEnterExtra, 2766)                                                                                        \
    X(KeyboardEnterNotes, 2768)                                                                                        \
    X(ChooseDate, 2900)                                                                                                \
    X(ChooseExpiryDateHint, 2905)                                                                                      \
    X(DeleteExpiryDateHint, 2910)                                                                                      \
    X(DateExpired, 2920)                                                                                               \
    X(DateAlmostExpired, 2930)                                                                                         \
    X(MessageOnDate, 2940)                                                                                             \
    X(Expiring, 2941)                                                                                                  \
    X(ExpiryDate, 2950)                                                                                                \
    X(LevelLow, 2960)                                                                                                  \
    X(LevelMiddle, 2961)                                                                                               \
    X(LevelHigh, 2962)                                                                                                 \
    X(Unworded2975, 2975)                                                                                              \
    X(Automatic, 2976)                                                                                                 \
    X(After, 2977)                                                                                                     \
    X(Minutes, 2978)                                                                                                   \
    X(PinWrong, 2979)                                                                                                  \
    X(Pin, 2980)                                                                                                       \
    X(EnterPin, 2981)                                                                                                  \
    X(PinInputWrong, 2982)                                                                                             \
    X(PinTooShort, 2983)                                                                                               \
    X(OnMinimize, 2985)                                                                                                \
    /* Print templates, group choice, keystroke recorder. */                                                           \
    X(PrintCaption, 4000)                                                                                              \
    X(PrintField, 4010)                                                                                                \
    X(Unworded4020, 4020)                                                                                              \
    X(PrintTitle, 4030)                                                                                                \
    X(PrintSummary, 4035)                                                                                              \
    X(PrintClear, 4040)                                                                                                \
    X(PrintOpen, 4050)                                                                                                 \
    X(PrintSave, 4060)                                                                                                 \
    X(PrintClose, 4070)                                                                                                \
    X(PrintTemplate, 4075)                                                                                             \
    X(PrintShowGroups, 4077)                                                                                           \
    X(PrintFill, 4080)                                                                                                 \
    X(PrintButton, 4090)                                                                                               \
    X(Unworded4100, 4100)                                                                                              \
    X(Unworded4110, 4110)                                                                                              \
    X(Indent, 4200)                                                                                                    \
    X(NextLine, 4210)                                                                                                  \
    X(BoldButton, 4220)                                                                                                \
    X(Bold, 4222)                                                                                                      \
    X(ItalicButton, 4240)                                                                                              \
    X(Italic, 4242)                                                                                                    \
    X(UnderlineButton, 4260)                                                                                           \
    X(Underline, 4262)                                                                                                 \
    X(RuleButton, 4280)                                                                                                \
    X(HorizontalRule, 4282)                                                                                            \
    X(FontType, 4290)                                                                                                  \
    X(FontSize, 4295)                                                                                                  \
    X(Numbering, 4300)                                                                                                 \
    X(NoNumbering, 4310)                                                                                               \
    X(OnlyGroups, 4320)                                                                                                \
    X(OnlyItems, 4330)                                                                                                 \
    X(NumberingDecimal, 4340)                                                                                          \
    X(NumberingLowerAlpha, 4350)                                                                                       \
    X(NumberingUpperAlpha, 4360)                                                                                       \
    X(NumberingLowerRoman, 4370)                                                                                       \
    X(NumberingUpperRoman, 4380)                                                                                       \
    X(PrintCopy, 4390)                                                                                                 \
    X(PrintSelectAll, 4392)                                                                                            \
    X(ChooseGroups, 4500)                                                                                              \
    X(SelectAllGroups, 4510)                                                                                           \
    X(DeselectAllGroups, 4520)                                                                                         \
    X(RecordMode, 4900)                                                                                                \
    X(Absolute, 4910)                                                                                                  \
    X(Relative, 4920)                                                                                                  \
    X(StatusReady, 4930)                                                                                               \
    X(StatusRecording, 4931)                                                                                           \
    X(StatusReadyToRecord, 4932)                                                                                       \
    X(StatusUrlNotFound, 4933)                                                                                         \
    X(Record, 4940)                                                                                                    \
    X(MinimizeOnRecording, 4950)                                                                                       \
    X(EscapeStopsRecording, 4952)                                                                                      \
    X(OverwriteUserName, 4960)                                                                                         \
    X(OverwritePassword, 4961)                                                                                         \
    X(OverwriteExtra, 4962)                                                                                            \
    X(TextCommandsLeft, 4965)                                                                                          \
    X(TreatAsUserName, 4970)                                                                                           \
    X(TreatAsPassword, 4971)                                                                                           \
    X(TreatAsExtra, 4972)                                                                                              \
    /* Clipboard, old files, export question, backup list headers, automatic backup, Yes/No. */                        \
    X(ClipboardCleared, 6000)                                                                                          \
    X(OldVersionOnly, 6020)                                                                                            \
    X(OpenOldVersionCaption, 6030)                                                                                     \
    X(OpenOldVersionQuestion, 6040)                                                                                    \
    X(ExportCaption, 6050)                                                                                             \
    X(ExportUnsafe, 6051)                                                                                              \
    X(ExportQuestion, 6052)                                                                                            \
    X(BackupName, 6055)                                                                                                \
    X(BackupDate, 6056)                                                                                                \
    X(BackupTime, 6057)                                                                                                \
    X(BackupVersion, 6058)                                                                                             \
    X(AutomaticBackup, 6062)                                                                                           \
    X(Yes, 6900)                                                                                                       \
    X(No, 6910)

// Texts of our own, rows of a second table in the same style: X(Name, K) is numbered OwnTextBase + K.
#define RV_OWN_TEXTS(X)                                                                                                \
    /* File errors and the save that did not read back. */                                                             \
    X(FileNotFound, 0)                                                                                                 \
    X(FileUnreadable, 1)                                                                                               \
    X(FileUnwritable, 2)                                                                                               \
    X(FileDamaged, 3)                                                                                                  \
    X(NotSavedLineBreak, 4)                                                                                            \
    X(SaveFailed, 5)                                                                                                   \
    X(SaveFailedTryAgain, 6)                                                                                           \
    /* A vault at another length than it was written. */                                                               \
    X(BytesMissing, 7)                                                                                                 \
    X(BytesTooMany, 8)                                                                                                 \
    X(NothingCounted, 9)                                                                                               \
    /* Line breaks refused in fields and names. */                                                                     \
    X(LineBreakInField, 10)                                                                                            \
    X(LineBreakInName, 11)                                                                                             \
    /* What the record text reader passed over. */                                                                     \
    X(UnreadableExpiryDate, 12)                                                                                        \
    X(ItemBeforeGroup, 13)                                                                                             \
    X(NotesBeforeItem, 14)                                                                                             \
    X(GroupsMerged, 15)                                                                                                \
    /* Status bar, settings, main window. */                                                                           \
    X(ClipboardCountdown, 16)                                                                                          \
    X(BruteForceStatus, 17)                                                                                            \
    X(SmtpPasswordUnreadable, 18)                                                                                      \
    X(OldFilesNotice, 19)                                                                                              \
    X(SearchAllGroups, 20)                                                                                             \
    /* Fixed wordings, the same in either language. */                                                                 \
    X(DeleteDateQuestion, 21)                                                                                          \
    X(StealthModeStatus, 22)                                                                                           \
    X(StealthStrict, 23)                                                                                               \
    X(BruteForceMenuItem, 24)                                                                                          \
    X(ShowPasswordTip, 25)                                                                                             \
    X(SelectDateCaption, 26)                                                                                           \
    X(DateCancel, 27)                                                                                                  \
    X(DateOk, 28)                                                                                                      \
    X(ExtraCaption, 29)                                                                                                \
    X(LoginSequenceCaption, 30)                                                                                        \
    X(AlreadyActive, 31)                                                                                               \
    X(SearchHits, 32)                                                                                                  \
    /* Password tools: a password that cannot be made, a breach check that got no answer. */                           \
    X(PasswordNotMade, 33)                                                                                             \
    X(BreachInvalidAddress, 34)                                                                                        \
    X(BreachNoApiKey, 35)                                                                                              \
    X(BreachInvalidHost, 36)                                                                                           \
    X(BreachUnauthorized, 37)                                                                                          \
    X(BreachForbidden, 38)                                                                                             \
    X(BreachRateLimited, 39)                                                                                           \
    X(BreachServiceError, 40)                                                                                          \
    X(BreachUnexpectedStatus, 41)                                                                                      \
    X(BreachNoConnection, 42)                                                                                          \
    X(BreachTimedOut, 43)                                                                                              \
    X(BreachUntrusted, 44)                                                                                             \
    /* The vault formats: the save dialog's choice and the status bar. */                                              \
    X(SealedFormatOption, 45)                                                                                          \
    X(CompatibleFormatQuestion, 46)                                                                                    \
    X(SealedFormatStatus, 47)                                                                                          \
    X(CompatibleFormatStatus, 48)                                                                                      \
    /* Password tools: the breach button's hints, the report, the exclusion dialog, the on-screen keyboard. */         \
    X(PwnedOkHint, 49)                                                                                                 \
    X(PwnedFoundHint, 50)                                                                                              \
    X(PwnedUntestedHint, 51)                                                                                           \
    X(PwnedReportCaption, 52)                                                                                          \
    X(ExcludeCharactersCaption, 53)                                                                                    \
    X(KeyboardSizeCaption, 54)                                                                                         \
    /* Login automation: no X11 display, a sequence that cannot be read, a run that stopped. */                        \
    X(LoginNeedsX11, 55)                                                                                               \
    X(SequenceStrayText, 56)                                                                                           \
    X(SequenceUnknownField, 57)                                                                                        \
    X(SequenceUnclosed, 58)                                                                                            \
    X(LoginBadCount, 59)                                                                                               \
    X(LoginBadCoordinate, 60)                                                                                          \
    X(LoginBadPause, 61)                                                                                               \
    X(LoginWindowGone, 62)                                                                                             \
    X(LoginInputFailed, 63)                                                                                            \
    X(LoginBrowserFailed, 64)                                                                                          \
    /* The sequence recorder: its caption and button, and why it cannot record. */                                     \
    X(RecorderCaption, 65)                                                                                             \
    X(RecorderStart, 66)                                                                                               \
    X(RecorderStop, 67)                                                                                                \
    X(RecorderNeedsX11, 68)                                                                                            \
    X(RecorderNotStarted, 69)                                                                                          \
    /* The screen lock: its menu items, the lock panel, the news it shows. */                                          \
    X(LockMenuItem, 70)                                                                                                \
    X(LockPinMenuItem, 71)                                                                                             \
    X(PinLabel, 72)                                                                                                    \
    X(UnlockButton, 73)                                                                                                \
    X(MoreInformationAt, 74)                                                                                           \
    X(NewsUnavailable, 75)                                                                                             \
    X(LockedPanel, 76)                                                                                                 \
    X(NewsCaption, 77)                                                                                                 \
    /* The settings window: the pages and fields of our own settings, and the fixed wordings. */                       \
    X(SettingsLoginNode, 78)                                                                                           \
    X(SettingsOnlineNode, 79)                                                                                          \
    X(LoginBrowserLabel, 80)                                                                                           \
    X(OnlineHostLabel, 81)                                                                                             \
    X(CaBundleLabel, 82)                                                                                               \
    X(PwnedHostLabel, 83)                                                                                              \
    X(PwnedApiKeyLabel, 84)                                                                                            \
    X(SafeAddressLabel, 85)                                                                                            \
    X(MailFromLabel, 86)                                                                                               \
    X(DefaultPinLabel, 87)                                                                                             \
    X(DefaultPinInvalid, 88)                                                                                           \
    X(UpdatesHeading, 89)                                                                                              \
    X(BackupHeading, 90)                                                                                               \
    X(BruteForceHeading, 91)                                                                                           \
    X(StealthHeading, 92)                                                                                              \
    X(PwnedHeading, 93)                                                                                                \
    X(MessageLevelLabel, 94)                                                                                           \
    X(StealthModeLabel, 95)                                                                                            \
    X(SmtpHostLabel, 96)                                                                                               \
    X(SmtpUserLabel, 97)                                                                                               \
    X(SmtpPasswordLabel, 98)                                                                                           \
    X(SecondsLabel, 99)                                                                                                \
    X(BrowseButton, 100)                                                                                               \
    X(SettingsTree, 101)                                                                                               \
    /* Mailing saved vaults to the safe: missing addresses, and why a send failed. */                                  \
    X(SafeMailNoAddresses, 102)                                                                                        \
    X(SafeMailNotEncrypted, 103)                                                                                       \
    X(SafeMailUntrusted, 104)                                                                                          \
    X(SafeMailRefused, 105)                                                                                            \
    X(SafeMailNoConnection, 106)                                                                                       \
    /* Names a screen reader announces: the search's clear button, the excluded-characters dialog's lists and moves.   \
     */                                                                                                                \
    X(ClearSearchText, 107)                                                                                            \
    X(AllowedCharacters, 108)                                                                                          \
    X(ExcludeCharacter, 109)                                                                                           \
    X(ExcludeAllCharacters, 110)                                                                                       \
    X(AllowCharacter, 111)                                                                                             \
    X(AllowAllCharacters, 112)                                                                                         \
    /* Keyboard and feedback: where the expiry date went, the captions of the two lists, the window's place. */        \
    X(ExpiryOnOtherPage, 113)                                                                                          \
    X(GroupListCaption, 114)                                                                                           \
    X(ItemListCaption, 115)

// Far above every number of the numbered table, so that its numbered lookup never reaches one of ours.
inline constexpr int OwnTextBase = 10000;

// Turns a numbered row into an enumerator whose value is the row's own number. For example, X(Ok,
// 730) becomes "Ok = 730,". The values therefore keep the table's gaps, such as 0, 10, 20, 22, and
// are not consecutive. The trailing comma is accepted inside an enumerator list, so the last row
// needs no special form.
#define RV_TEXT_NUMBERED_ID(name, n) name = n,
// Turns a row of the second table into an enumerator offset by OwnTextBase. For example,
// X(FileNotFound, 0) becomes "FileNotFound = OwnTextBase + 0,", that is 10000, and the last row,
// ItemListCaption, gets 10115. Since the highest numbered row is 6910 and even the English base
// only lifts it to 8910, the two ranges of values stay apart.
#define RV_TEXT_OWN_ID(name, k) name = OwnTextBase + k,
// The numbered rows come first, then the own rows, in one enumerator list with int as the
// underlying type, so an id converts to its number with static_cast<int>. Because the values have
// gaps and jump to 10000, an id cannot serve as an index into an array; AllTexts exists for
// walking every id. Every value of OwnTextBase or more belongs to the second table, and every
// smaller value is a numbered row.
enum class Text : int { RV_NUMBERED_TEXTS(RV_TEXT_NUMBERED_ID) RV_OWN_TEXTS(RV_TEXT_OWN_ID) };
#undef RV_TEXT_NUMBERED_ID
#undef RV_TEXT_OWN_ID

// Every id, numbered ones first, each list in its table's order.
#define RV_TEXT_ID(name, n) Text::name,
// Holds one entry per row of both lists, so its length is the total row count, and a name's
// position here is not its enum value. FileNotFound, for example, sits right after No rather than
// at index 10000. Being an inline constexpr variable, it is a single array shared by every
// translation unit that includes this header. Its order follows the lists, so reordering a list
// reorders the array.
inline constexpr Text AllTexts[] = {RV_NUMBERED_TEXTS(RV_TEXT_ID) RV_OWN_TEXTS(RV_TEXT_ID)};
#undef RV_TEXT_ID

// The text id in the language with base language (C_NL or C_UK), UTF-8; empty for the rows without a wording.
std::string_view text(int language, Text id);

// The text id with %1, %2, ... replaced by args in order. The arguments are inserted as they are: a "%1" inside one
// stays.
std::string formatText(int language, Text id, std::initializer_list<std::string_view> args);

// The text numbered Id (Dutch 1000 + N, English 2000 + N) as UTF-8; empty when the number is not in the table.
std::string_view resourceString(int Id);

// UI text N in the language with base language.
inline std::string_view uiTextUtf8(int language, int N) {
    // Builds the lookup number as language + N and hands it to resourceString, with no check of
    // either argument. For example, language C_NL and N 930, the row named PasswordWrong, give
    // 1930. A sum that is not in the table yields whatever resourceString returns for an unknown
    // number, which by its declaration is an empty view.
    return resourceString(language + N);
}

// Number of distinct UI texts in the table (each present in both languages).
int TextTableSize();

} // namespace rv
