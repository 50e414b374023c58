/*
 * Maps numeric text ids to Dutch or English UI wording held in two compile-time tables. kTexts
 * holds the numbered texts sorted by N and is searched by binary search in resourceString, which
 * reads the language from the id itself. kOwnTexts holds the program's own texts and is indexed
 * directly by a Text value minus OwnTextBase. text() splits on OwnTextBase: own ids read
 * kOwnTexts, lower ids go through uiTextUtf8 with the language. formatText takes one of those
 * wordings and fills its %1 to %9 markers. The static_asserts turn a broken order, a count
 * mismatch or an overlap of the two id ranges into a build error rather than a wrong lookup.
 */
#include "app/TextTable.h"

#include <algorithm>
#include <iterator>

namespace rv {
namespace {

// One UI text: its number N and its Dutch and English wording (UTF-8).
struct TextRow {
    // N without any language base: resourceString subtracts C_NL or C_UK from the caller's id
    // before it compares with this field. Because of that, N must be unique and rows must ascend
    // by it.
    int n;
    // The Dutch wording as a UTF-8 string literal. It has static storage, so the string_view that
    // resourceString returns stays valid for the whole run.
    const char *nl;
    // The English wording, chosen by resourceString when the thousands digit of the id is even. An
    // empty literal here looks up the same as a number missing from the table.
    const char *en;
};

// The text table, ordered by N. Dutch is numbered C_NL + N, English C_UK + N.
// N lies in four blocks: 0-998, 2000-2985, 4000-4972 and 6000-6910.
// A few numbers belong to the table but are never displayed and have no known wording; they keep an empty row so
// that the numbering stays complete, and look up as empty like any missing number.
// The odd spellings ("safed.", "tot delete", "exeists", ...) are the program's real texts; keep them.
constexpr TextRow kTexts[] = {
    // Main window menus, captions, hints and the common messages.
    {0, "&Bestand", "&File"},
    {10, "&Nieuw", "&New"},
    {20, "&Open", "&Open"},
    {22, "Open versie < 2.3", "Open version < 2.3"},
    {30, "&Bewaar", "&Save"},
    {35, "Bac&kup beheer", "Bac&kup management"},
    {40, "-", "-"},
    {42, "&Print", "&Print"},
    {44, "Print &font", "Print fon&t"},
    {45, "P&rint...", "P&rint..."},
    {46, "-", "-"},
    {48, "&Exporteer", "&Export"},
    {49, "&Importeer", "&Import"},
    {50, "&Afsluiten", "E&xit"},
    {100, "&Groepen", "&Groups"},
    {110, "&Toevoegen", "&Add"},
    {111, "Groep toevoegen", "Add group"},
    {120, "&Verwijderen", "&Delete"},
    {121, "Groep verwijderen", "Delete group"},
    {125, "&Hernoemen", "&Rename"},
    {126, "HERNOEM GROEP", "RENAME GROUP"},
    {127, "Geef nieuwe naam:", "Enter new name:"},
    {128, "Groep hernoemen", "Rename group"},
    {129, "Deze groep bestaat al.", "This group already exists."},
    {130, "&Sorteren", "&Sort"},
    {131, "Groepen sorteren", "Sort groups"},
    {200, "&Items", "&Items"},
    {210, "&Toevoegen", "&Add"},
    {211, "Item toevoegen", "Add item"},
    {220, "&Verwijderen", "&Delete"},
    {221, "Item verwijderen", "Delete item"},
    {225, "&Hernoemen", "&Rename"},
    {226, "HERNOEM ITEM", "RENAME ITEM"},
    {227, "Geef nieuwe naam:", "Enter new name:"},
    {228, "Item hernoemen", "Rename item"},
    {229, "Dit item bestaat al in deze groep.", "This item already exists in this group."},
    {230, "&Sorteren", "&Sort"},
    {231, "Items sorteren", "Sort items"},
    {300, "&Opties", "&Options"},
    {310, "&Taal", "&Language"},
    {311, "&Nederlands", "&Dutch"},
    {312, "&Engels", "&English"},
    {314, "Zoek naar &update", "Search for &update"},
    {400, "&Help", "&Help"},
    {410, "&Copyright", "&Copyright"},
    {420, "&Reclame", "Co&mmercial"},
    {450, "Kopi\xC3\xABren (CTRL+C)", "Copy (CTRL+C)"},
    {460, "Plakken (CTRL+V)", "Paste (CTRL+V)"},
    {470, "Selecteer Alles (CTRL+A)", "Select All (CTRL+A)"},
    {490, "Standaard", "Standard"},
    {495, "Overig", "Other"},
    {500, "URL", "URL"},
    {510, "Gebruikersnaam (of email-adres)", "Username (or email-address)"},
    {520, "Wachtwoord", "Password"},
    {525, "Uitgezonderde tekens", "Excepted characters"},
    {530, "Notities", "Notes"},
    {600, "Naar klemblok", "To clipboard"},
    {610, "Naar klemblok", "To clipboard"},
    {620, "Naar klemblok (max. 30 sec)", "To clipboard (max. 30 sec.)"},
    {630, "Toggle Zichtbaar/Onzichtbaar", "Toggle Visible/Invisible"},
    {640, "Maak random wachtwoord", "Create random password"},
    {700, "Wachtwoord invoeren", "Input password"},
    {710, "Voer wachtwoord in", "Input password"},
    {720, "Voer wachtwoord nogmaals in", "Input password again"},
    {730, "OK", "OK"},
    {740, "Annuleren", "Cancel"},
    {800, "Login", "Logon"},
    {801, "Probeer in URL in te loggen", "Try to logon on URL"},
    {802, "Start wizard voor Login sequence", "Open wizard for Login sequence"},
    {850, "rechts-klik: Uit/Aan/Strict; dubbelklik: Instellingen",
     "right-click: Off/On/Strict; double-click: Settings"},
    {852, "rechts-klik: Uit/Aan; dubbelklik: Instellingen", "right-click: Off/On; double-click: Settings"},
    {900, "Invoer", "Input"},
    {901, "Geef wachtwoord voor ", "Input password for "},
    {902, " (Poging ", " (Attempt "},
    {903, " van ", " of "},
    {905, "Het bestand is met een oudere versie opgeslagen.", "The file has been saved with an older version."},
    {906, "Vergeet het bestand niet opnieuw in deze versie op te slaan!",
     "Do not forget to save the file again in this version!"},
    {910, "bewaard.", "safed."},
    {920, "BEVESTIGING", "CONFIRMATION"},
    {921, "Inhoud is gewijzigd. Wilt u de veranderingen bewaren?",
     "Content is changed. Do you want to save the changes?"},
    {925, "Wilt u inloggen?", "Do you want to logon?"},
    {930, "Er is iets mis met het wachtwoord.", "There is something wrong with the password."},
    {940, "INVOER GROEP", "INPUT GROUP"},
    {941, "Geef de naam van de nieuwe groep: ", "Enter the name of the new group: "},
    {950, "Weet u zeker dat u de groep ", "Are you sure that you group "},
    {951, " (incl. alle items) wilt verwijderen?", " (incl. all items) want to delete?"},
    {960, "INVOER ITEM", "INPUT ITEM"},
    {961, "Geef de naam van het nieuwe item in de groep ", "Enter the name of the new item in the group "},
    {970, "Weet u zeker dat u het item ", "Are you sure that you item "},
    {971, " uit de groep ", " from the group "},
    {972, " wilt verwijderen?", " want to delete?"},
    {973, " wilt verplaatsen naar de groep ", " want to move to the group "},
    {975, "Weet u zeker dat u de Login-sequence wilt overschrijven?",
     "Are you sure that you want to overwrite the Login-sequence?"},
    {977, "Het item kan niet naar dezelfde groep worden verplaatst.", "The item cannot be moved to the same group."},
    {978, "Het item ", "The item "},
    {979, " komt al voor in de groep ", " already exeists in the group "},
    {980, "Er is iets mis met het bestand of het is geen Rudavadu-bestand.",
     "There is something wrong with the file or the file does not belong to Rudavadu."},
    {982, "Bestand is onbruikbaar gemaakt!", "File is disabled!"},
    {985, "Url bestaat niet of is niet te bereiken.", "Url does not exists or cannot be reached."},
    {987, "VRAAG", "QUESTION"},
    {988, "Er is een nieuwe update. Wilt u deze downloaden?", "There is a new update. Would you like to download it?"},
    {989, "De update is gedownload. Wilt u deze nu installeren (evt. wijzigingen gaan verloren!)?",
     "The update is downloaded. Would you like to install it now (any changes will be lost!)?"},
    {990, "Wachtwoord is te kort (min. 4 karakters)!", "Password is too short (min. 4 characters)!"},
    {991, "Wachtwoorden komen niet overeen!", "Passwords are not the same!"},
    {992, "Verwijder het export-bestand zo spoedig mogelijk!", "Remove the export-file as soon as possible!"},
    {993, "Er is geen bestand te exporteren.", "There is no file to export."},
    {994, "Sla eventueel eerst het huidige bestand op.", "Safe current file first."},
    {995, "Bestand is ge-importeerd.", "File is imported."},
    {996, "VERWIJDEREN?", "DELETE?"},
    {997, "Wilt u het ge-importeerde xml-bestand van schijf verwijderen?",
     "Do you want tot delete the imported xml-file?"},
    {998, "Bestand is ge-exporteerd naar: ", "File is exported to: "},

    // Login-sequence editor, settings dialog, alert mail, keyboard captions, expiry date, message levels, PIN.
    {2000, "Login sequence maken", "Make logon sequence"},
    {2010, "Veld", "Field"},
    {2020, "Pauze", "Pause"},
    {2025, "Toetsen", "Keys"},
    {2030, "Aantal", "Number"},
    {2040, "Voeg toe", "Add"},
    {2050, "Undo", "Undo"},
    {2060, "Legen sequence", "Empty sequence"},
    {2070, "Login sequence", "Logon sequence"},
    {2080, "Opdrachten", "Commands"},
    {2090, "Voeg toe voor -->", "Add before -->"},
    {2100, "Voeg toe na -->", "Add after -->"},
    {2110, "Delete opdracht", "Delete command"},
    {2120, "OK", "OK"},
    {2130, "Annuleren", "Cancel"},
    {2140, "", ""}, // wording unknown; never displayed
    {2142, "", ""}, // wording unknown; never displayed
    {2500, "Instellingen", "Settings"},
    {2510, "&Algemeen", "&General"},
    {2520, "Standaard pauze", "Standard pause"},
    {2530, "Automatisch zoeken naar updates", "Automatic search to updates"},
    {2540, "Update interval", "Update interval"},
    {2550, "Taal", "Language"},
    {2552, "Sortering", "Sorting"},
    {2553, "Groepen gesorteerd", "Groups sorted"},
    {2556, "Items gesorteerd", "Items sorted"},
    {2560, "&Sneltoetsen", "&Shortcuts"},
    {2570, "URL box", "URL box"},
    {2580, "Gebruikersnaam of email box", "Username or email box"},
    {2590, "Reset", "Reset"},
    {2600, "Werkdirectory", "Workfolder"},
    {2602, "Protectie", "Protection"},
    {2604, "Meldingen", "Notifications"},
    {2610, "Aantal pogingen toegestaan", "Number of attempts allowed"},
    {2620, "Mail laatste bestand", "Mail last file"},
    {2625, "SMTP instellingen", "SMTP settings"},
    {2630, "Poort", "Port"},
    {2640, "Bestand is verzonden naar Devozod.", "File is sent to Devozod."},
    {2650, "Maximum aantal bestanden verzonden vandaag.", "Maximum number of files sent today."},
    {2660, "Er ging iets fout bij het verzenden van het bestand.", "There was an error when sending the file."},
    {2670, "Er ging iets fout bij het aanmaken van het bestand.", "There was an error creating the file."},
    {2671, "Toetsenbord", "Keyboard"},
    {2672, "Toetsenbord Animatie", "Keyboard Animation"},
    {2673, "Vergroot toetsen", "Enlarge keys"},
    {2674, "Maak toetsen vet", "Show keys bold"},
    {2675, "Laatste karakter zichtbaar", "Laat character visible"},
    {2676, "Animatie tijd", "Animation time"},
    {2680, "ToetsenbordGrootte", "KeyboardSize"},
    {2682, "Programmeer F-toetsen", "Program F-keys"},
    {2684, "0 - Uit", "0 - Off"},
    {2686, "1 - Aan", "1 - On"},
    {2690, "Aan (incl. Kluis)", "On (incl. Safe)"},
    {2692, "Aan (excl. Kluis)", "On (excl. Safe)"},
    {2694, "Uit", "Off"},
    {2698, "Check Pwned bij exit Gebruikersnaam", "Check Pwned on exit Username"},
    {2700, "", ""}, // wording unknown; never displayed
    {2755, "Toetsenbord: ", "Keyboard: "},
    {2760, "Toetsenbord: Voer URL in", "Keyboard: Enter URL"},
    {2762, "Toetsenbord: Voer Gebruikernaam in", "Keyboard: Enter Username"},
    {2764, "Toetsenbord: Voer Wachtwoord in", "Keyboard: Enter Password"},
    {2766, "Toetsenbord: Voer Extra in", "Keyboard: Enter Extra"},
    {2768, "Toetsenbord: Voer Notities in", "Keyboard: Enter Notes"},
    {2900, "Kies datum", "Choose date"},
    {2905, "Verloopdatum kiezen", "Choose expire date"},
    {2910, "Verwijder verloopdatum", "Delete expire date"},
    {2920, "Datum is verlopen!", "Date is expired!"},
    {2930, "Datum is bijna verlopen!", "Date is almost expired!"},
    {2940, "Melding bij datum", "Message on date"},
    {2941, "overschrijding", "expireing"},
    {2950, "Verloopdatum: ", "Expire date: "},
    {2960, "Laag (bijna geen)", "Low (allmost none)"},
    {2961, "Middel", "Middle"},
    {2962, "Hoog (alle)", "High (all)"},
    {2975, "", ""}, // wording unknown; never displayed
    {2976, "Automatisch", "Automatic"},
    {2977, "Na", "After"},
    {2978, "minuten", "minutes"},
    {2979, "Geen juiste pincode!", "No correct PIN!"},
    {2980, "PinCode", "PIN"},
    {2981, "Voer pincode in (min. 4 kar.)", "Enter PIN (min. 4 char.)"},
    {2982, "Foutieve invoer. Pincode is niet aangepast!", "Wrong input. PIN is not changed!"},
    {2983, "Pincode is te kort. Pincode is niet aangepast!", "PIN too short. PIN is not changed!"},
    {2985, "Bij minimalizeren", "On minimize"},

    // Print templates, group choice, keystroke recorder.
    {4000, "Print", "Print"},
    {4010, "Veld", "Field"},
    {4020, "", ""}, // wording unknown; never displayed
    {4030, "Titel", "Title"},
    {4035, "Rudavadu: Overzicht van de groepen en items:", "Rudavadu: Summary of groups and items:"},
    {4040, "Schoon", "Clear"},
    {4050, "Open", "Open"},
    {4060, "Bewaar", "Save"},
    {4070, "Sluit", "Close"},
    {4075, "Sjabloon", "Template"},
    {4077, "Toon groepen", "Show groups"},
    {4080, "Vul", "Fill"},
    {4090, "Print", "Print"},
    {4100, "", ""}, // wording unknown; never displayed
    {4110, "", ""}, // wording unknown; never displayed
    {4200, "Inspringen", "Indent"},
    {4210, "Volgende regel", "Next line"},
    {4220, "B", "B"},
    {4222, "Vet", "Bold"},
    {4240, "I", "I"},
    {4242, "Cursief", "Italic"},
    {4260, "U", "U"},
    {4262, "Onderstreep", "Underline"},
    {4280, "HR", "HR"},
    {4282, "Horizontale lijn", "Horizontal ruler"},
    {4290, "Lettertype", "Fonttype"},
    {4295, "Lettergrootte", "Fontsize"},
    {4300, "Telling", "Numbering"},
    {4310, "Geen telling", "No Numbering"},
    {4320, "Alleen groepen", "Only groups"},
    {4330, "Alleen items", "Only items"},
    {4340, "Groepen+items (1.1)", "Groups+items (1.1)"},
    {4350, "Groepen+items (1.a)", "Groups+items (1.a)"},
    {4360, "Groepen+items (1.A)", "Groups+items (1.A)"},
    {4370, "Groepen+items (1.i)", "Groups+items (1.i)"},
    {4380, "Groepen+items (1.I)", "Groups+items (1.I)"},
    {4390, "Kopieren", "Copy"},
    {4392, "Selecteer alles", "Select all"},
    {4500, "Kies Groepen", "Choose Groups"},
    {4510, "Selecteer alles", "Select all"},
    {4520, "Deselecteer alles", "Deselect all"},
    {4900, "Opname Modus", "Record Mode"},
    {4910, "Absoluut", "Absolute"},
    {4920, "Relatief", "Relative"},
    {4930, "Status: Gereed", "Status: Ready"},
    {4931, "Status: Opname...", "Status: Recording..."},
    {4932, "Status: Gereed voor opname", "Status: Ready for recording"},
    {4933, "Status: URL niet gevonden of niet ingevuld op hoofdscherm",
     "Status: URL not found or not filled in on main screen"},
    {4940, "Opname", "Record"},
    {4950, "Minimaliseren bij opname", "Minimamize on recording"},
    {4952, "Druk op Esc(ape) om de opname te stoppen.", "Press Esc(ape) to stop recording."},
    {4960, "Username is al gevuld! Moet deze overschreven worden met ", "Username already filled. Overwrite with "},
    {4961, "Wachtwoord is al gevuld! Moet deze overschreven worden met ", "Password already filled. Overwrite with "},
    {4962, "Extra is al gevuld! Moet deze overschreven worden met ", "Extra already filled. Overwrite with "},
    {4965, "Er zijn nog tekst-opdrachten in de lijst! Gebruik het snelmenu om deze om te zetten in gewone opdrachten.",
     "There are still some text commands on the list! Use the shortcut menu to convert them into normal commands."},
    {4970, "Aanmerken als Username", "Treat as Username"},
    {4971, "Aanmerken als Password", "Treat as Password"},
    {4972, "Aanmerken als Extra", "Treat as Extra"},

    // Clipboard, old files, export question, backup list headers, automatic backup, Yes/No.
    {6000, "Wachtwoord van klembord verwijderd.", "Password removed from clipboard."},
    {6020, "Deze optie alleen gebruiken als uw bestand bewaard is met een versie van voor 2.3!",
     "Use this option only if your file is saved with a version prior to 2.3!"},
    {6030, "OUDE VERSIE OPENEN?", "OPEN OLD VERSION?"},
    {6040, "Wilt u een oude versie (<2.3) openen?", "Would you like to open an old version (<2.3)?"},
    {6050, "EXPORTEREN?", "EXPORT?"},
    {6051, "Exporteren is een niet veilge actie! Het export-bestand is in xml.",
     "Export is an action that is not safe! The export-file is in xml-format."},
    {6052, "Weet u zeker dat u wilt exporteren?", "Are you sure you want to export?"},
    {6055, "naam", "name"},
    {6056, "datum", "date"},
    {6057, "tijd", "time"},
    {6058, "versie", "version"},
    {6062, "Automatische backup", "Automatic backup"},
    {6900, "Ja", "Yes"},
    {6910, "Nee", "No"},
};

// Texts of our own, in the order of their ids (OwnTextBase + K). A %1, %2, ... is filled by formatText.
struct OwnTextRow {
    // The enumerator this row serves. Its integer value minus OwnTextBase must equal the row's
    // position, and ownRowsInIdOrder checks this at compile time.
    Text id;
    // Dutch wording, also returned by text() for every language value other than C_UK. It may hold
    // %1, %2 and so on, which formatText fills from its arguments.
    const char *nl;
    // English wording, used only when text() is called with exactly C_UK as the language.
    const char *en;
};

// Row k serves id OwnTextBase + k, so text() finds a row by one subtraction and needs no search. A
// new Text must therefore get its row at the same position as its enumerator, or the build stops.
// Rows whose two wordings are equal give the same text in both languages.
constexpr OwnTextRow kOwnTexts[] = {
    {Text::FileNotFound, "Bestand niet gevonden: %1", "File not found: %1"},
    {Text::FileUnreadable, "Bestand kan niet gelezen worden: %1", "File cannot be read: %1"},
    {Text::FileUnwritable, "Bestand kan niet geschreven worden: %1", "File cannot be written: %1"},
    {Text::FileDamaged, "Bestand is beschadigd: %1", "File is damaged: %1"},
    {Text::NotSavedLineBreak, "Niet bewaard: een regeleinde in %1", "Not saved: a line break in %1"},
    // Dutch in either language.
    {Text::SaveFailed, "iets is er mis...", "iets is er mis..."},
    {Text::SaveFailedTryAgain, "Probeer nogmaals op te slaan met ander wachtwoord",
     "Probeer nogmaals op te slaan met ander wachtwoord"},

    {Text::BytesMissing, "Er ontbreken %1 bytes aan het eind (een onderbroken kopie?). ",
     "%1 bytes are missing at the end (an interrupted copy?). "},
    {Text::BytesTooMany, "Er staan %1 bytes te veel in. ", "It holds %1 bytes too many. "},
    {Text::NothingCounted, "Het wachtwoord is juist; er is geen poging geteld en niets gewist.",
     "The password is right; no attempt was counted and nothing was destroyed."},

    {Text::LineBreakInField, "Een regeleinde past niet in dit veld; het veld houdt zijn vorige waarde.",
     "A line break does not fit in this field; the field keeps its previous value."},
    {Text::LineBreakInName, "Een naam kan geen regeleinde bevatten; er is niets veranderd.",
     "A name cannot hold a line break; nothing was changed."},

    {Text::UnreadableExpiryDate, "Verloopdatum niet leesbaar, het item houdt geen datum: %1 / %2",
     "Expiry date not readable, the item keeps no date: %1 / %2"},
    {Text::ItemBeforeGroup, "Regel %1: item staat voor de eerste groep: %2",
     "Line %1: item stands before any group: %2"},
    {Text::NotesBeforeItem, "Regel %1: notities voor het eerste item zijn overgeslagen.",
     "Line %1: notes before any item are passed over."},
    {Text::GroupsMerged,
     "Groepen met dezelfde naam zijn samengevoegd tot \xC3\xA9\xC3\xA9n groep (elk item staat er \xC3\xA9\xC3\xA9n "
     "keer "
     "in): %1",
     "Groups with the same name were merged into one group (each item is in it once): %1"},

    {Text::ClipboardCountdown, "Wachtwoord op klembord, verwijderd over %1 s",
     "Password on clipboard, removed in %1 s"},
    // The same in either language.
    {Text::BruteForceStatus, "Brute Force Protection = %1", "Brute Force Protection = %1"},
    {Text::SmtpPasswordUnreadable,
     "Het bewaarde SMTP-wachtwoord kan in deze sessie niet worden gelezen (%1). Het blijft bewaard zoals het was; vul "
     "het opnieuw in bij de instellingen om het nu te gebruiken.",
     "The stored SMTP password cannot be read in this session (%1). It is kept as it was; enter it again in the "
     "settings to use it now."},
    // Shown at start-up with -voor23, in both languages one after the other.
    {Text::OldFilesNotice,
     "Vanaf versie 2.3 werken de bestanden van voor versie 2.3 niet meer.\n"
     "Open uw oude bestanden met de tijdelijke optie Bestand --> Open versie < 2.3.\n"
     "Hierna moet u meteen het bestand opnieuw bewaren; deze wordt dan naar het nieuwe formaat gezet.",
     "Files prior to version 2.3 would not work anymore.\n"
     "Open your old files with the tamporary menu-option Bestand --> Open version < 2.3.\n"
     "After this you have to save the file; the file would be saved in the new format."},
    {Text::SearchAllGroups, "Zoeken in alle groepen", "Search all groups"},
    // Fixed wordings, the same in either language.
    {Text::DeleteDateQuestion, "Weet u zeker dat u de datum wilt weghalen?",
     "Weet u zeker dat u de datum wilt weghalen?"},
    {Text::StealthModeStatus, "StealthMode = %1", "StealthMode = %1"},
    {Text::StealthStrict, "Strict", "Strict"},
    {Text::BruteForceMenuItem, "BFP", "BFP"},
    {Text::ShowPasswordTip, "Toon wachtwoord", "Toon wachtwoord"},
    {Text::SelectDateCaption, "Select a date", "Select a date"},
    {Text::DateCancel, "Cancel", "Cancel"},
    {Text::DateOk, "OK", "OK"},
    {Text::ExtraCaption, "Extra", "Extra"},
    {Text::LoginSequenceCaption, "Login sequence", "Login sequence"},
    // Before the settings are read, so in both languages at once.
    {Text::AlreadyActive, "Rudavadu is al actief. (Rudavadu is already active.)",
     "Rudavadu is al actief. (Rudavadu is already active.)"},
    // The name a screen reader gives the list of search hits.
    {Text::SearchHits, "Zoekresultaten", "Search hits"},

    {Text::PasswordNotMade, "Er is geen wachtwoord gemaakt: alle tekens zijn uitgezonderd.",
     "No password was made: every character is excluded."},
    {Text::BreachInvalidAddress, "Niet getest: de gebruikersnaam is geen e-mailadres.",
     "Not tested: the user name is not an e-mail address."},
    {Text::BreachNoApiKey, "Niet getest: er is geen API-sleutel voor Have I Been Pwned ingesteld.",
     "Not tested: no API key for Have I Been Pwned is set."},
    {Text::BreachInvalidHost, "Niet getest: de ingestelde host van de dienst is geen hostnaam: %1",
     "Not tested: the service's host in the settings is not a host name: %1"},
    {Text::BreachUnauthorized, "Niet getest: de dienst weigert de API-sleutel (%1).",
     "Not tested: the service refuses the API key (%1)."},
    {Text::BreachForbidden, "Niet getest: de dienst weigert het verzoek (%1).",
     "Not tested: the service refuses the request (%1)."},
    {Text::BreachRateLimited, "Niet getest: te veel verzoeken; probeer het later opnieuw (%1).",
     "Not tested: too many requests; try again later (%1)."},
    {Text::BreachServiceError, "Niet getest: de dienst heeft een storing (%1).",
     "Not tested: the service has a fault (%1)."},
    {Text::BreachUnexpectedStatus, "Niet getest: onverwacht antwoord van de dienst (%1).",
     "Not tested: unexpected answer from the service (%1)."},
    {Text::BreachNoConnection, "Niet getest: de dienst is niet bereikbaar (%1).",
     "Not tested: the service cannot be reached (%1)."},
    {Text::BreachTimedOut, "Niet getest: de dienst antwoordt niet op tijd.",
     "Not tested: the service did not answer in time."},
    {Text::BreachUntrusted, "Niet getest: het certificaat van de dienst wordt niet vertrouwd (%1).",
     "Not tested: the service's certificate is not trusted (%1)."},

    {Text::SealedFormatOption, "Sterke versleuteling (niet leesbaar voor oudere versies)",
     "Strong encryption (not readable by older versions)"},
    {Text::CompatibleFormatQuestion,
     "Deze kluis is sterk versleuteld. Wilt u hem opslaan in het oude formaat? Wie het bestand in handen krijgt, kan "
     "het dan zonder het wachtwoord lezen.",
     "This vault has strong encryption. Do you want to save it in the old format? Anyone who gets hold of the file "
     "can then read it without the password."},
    {Text::SealedFormatStatus, "Formaat: sterke versleuteling", "Format: strong encryption"},
    {Text::CompatibleFormatStatus, "Formaat: oud (.zvk, leesbaar voor oudere versies)",
     "Format: old (.zvk, readable by older versions)"},

    {Text::PwnedOkHint, "OK; rechts-klik=reset", "OK; right-click=reset"},
    {Text::PwnedFoundHint, "Pwned, klik voor details; rechts-klik=reset",
     "Pwned, click for details; right-click=reset"},
    {Text::PwnedUntestedHint, "Is Pwned?", "Is Pwned?"},
    {Text::PwnedReportCaption, "Result Pwned", "Result Pwned"},
    {Text::ExcludeCharactersCaption, "Sluit tekens uit", "Sluit tekens uit"},
    {Text::KeyboardSizeCaption, "Size", "Size"},

    {Text::LoginNeedsX11, "Automatisch inloggen heeft X11 of XWayland nodig; dat is in deze sessie niet beschikbaar.",
     "Login automation needs X11 or XWayland; this session has neither."},
    {Text::SequenceStrayText, "De login sequence bevat op teken %1 tekst buiten de opdrachten; er is niets getypt.",
     "The login sequence holds text outside its commands at character %1; nothing was typed."},
    {Text::SequenceUnknownField, "De login sequence noemt op teken %1 een onbekend veld; er is niets getypt.",
     "The login sequence names an unknown field at character %1; nothing was typed."},
    {Text::SequenceUnclosed, "De login sequence heeft op teken %1 een \"%2\" zonder \"%3\"; er is niets getypt.",
     "The login sequence has a \"%2\" without its \"%3\" at character %1; nothing was typed."},
    {Text::LoginBadCount, "Inloggen gestopt bij %1 (teken %2): het aantal is geen geheel getal tot en met 100.",
     "Login stopped at %1 (character %2): the repeat count is not a whole number up to 100."},
    {Text::LoginBadCoordinate, "Inloggen gestopt bij %1 (teken %2): de muispositie is geen paar gehele getallen.",
     "Login stopped at %1 (character %2): the mouse position is not a pair of whole numbers."},
    {Text::LoginBadPause, "Inloggen gestopt bij %1 (teken %2): de pauze is geen aantal seconden.",
     "Login stopped at %1 (character %2): the pause is not a number of seconds."},
    {Text::LoginWindowGone, "Inloggen gestopt: het browservenster is verdwenen.",
     "Login stopped: the browser window has gone."},
    {Text::LoginInputFailed, "Inloggen gestopt: toetsen en klikken konden niet verstuurd worden (%1).",
     "Login stopped: keys and clicks could not be sent (%1)."},
    {Text::LoginBrowserFailed, "De browser kon niet gestart worden (%1).", "The browser could not be started (%1)."},
    {Text::RecorderCaption, "Sequence Recorder", "Sequence Recorder"},
    {Text::RecorderStart, "Start", "Start"},
    {Text::RecorderStop, "Stop", "Stop"},
    {Text::RecorderNeedsX11, "Status: opnemen kan alleen onder X11 (of XWayland)",
     "Status: recording needs X11 (or XWayland)"},
    {Text::RecorderNotStarted, "Status: de opname kon niet starten (%1)", "Status: recording could not start (%1)"},
    // In English "&Language" has the L of the same menu.
    {Text::LockMenuItem, "&Lock", "L&ock"},
    {Text::LockPinMenuItem, "Lock &Pin", "Lock &Pin"},
    {Text::PinLabel, "Pincode", "Pincode"},
    {Text::UnlockButton, "Unlock", "Unlock"},
    {Text::MoreInformationAt, "Kijk voor meer informatie op ", "For more information see "},
    {Text::NewsUnavailable, "Kan versie informatie niet van site laden...",
     "Cannot load version information from site..."},
    // The names a screen reader gives the lock panel and its news.
    {Text::LockedPanel, "Vergrendeld", "Locked"},
    {Text::NewsCaption, "Nieuws", "News"},
    {Text::SettingsLoginNode, "Inloggen", "Logging in"},
    {Text::SettingsOnlineNode, "Online", "Online"},
    {Text::LoginBrowserLabel, "Browser voor het inloggen (leeg: de standaardbrowser)",
     "Browser for logging in (empty: the default browser)"},
    {Text::OnlineHostLabel, "Website van de maker (nieuws, updates, links)",
     "The maker's website (news, updates, links)"},
    {Text::CaBundleLabel, "Bestand met CA-certificaten voor HTTPS en SMTP (leeg: die van het systeem)",
     "File of CA certificates for HTTPS and SMTP (empty: the system's)"},
    {Text::PwnedHostLabel, "Host van de dienst", "Host of the service"},
    {Text::PwnedApiKeyLabel, "API-sleutel", "API key"},
    {Text::SafeAddressLabel, "E-mailadres van de kluis", "E-mail address of the safe"},
    {Text::MailFromLabel, "Afzender", "Sender"},
    {Text::DefaultPinLabel, "Standaard pincode (4 tekens)", "Default PIN (4 characters)"},
    {Text::DefaultPinInvalid,
     "De standaard pincode bestaat uit precies vier tekens, zonder accenten. De instellingen zijn niet veranderd.",
     "The default PIN is exactly four characters, without accents. The settings were not changed."},
    // Fixed wordings of the settings window, the same in either language.
    {Text::UpdatesHeading, "Updates", "Updates"},
    {Text::BackupHeading, "Backup", "Backup"},
    {Text::BruteForceHeading, "Brute Force Protection", "Brute Force Protection"},
    {Text::StealthHeading, "Stealth", "Stealth"},
    {Text::PwnedHeading, "Pwned", "Pwned"},
    {Text::MessageLevelLabel, "SMode", "SMode"},
    {Text::StealthModeLabel, "StealthMode", "StealthMode"},
    {Text::SmtpHostLabel, "Host", "Host"},
    {Text::SmtpUserLabel, "User", "User"},
    {Text::SmtpPasswordLabel, "Password", "Password"},
    {Text::SecondsLabel, "sec.", "sec."},
    {Text::BrowseButton, "...", "..."},
    // The name a screen reader gives the tree of topics.
    {Text::SettingsTree, "Onderwerpen", "Topics"},
    {Text::SafeMailNoAddresses,
     "Opgeslagen bestanden worden niet naar de kluis gemaild zolang het afzenderadres of het kluisadres niet is "
     "ingevuld (Instellingen, SMTP).",
     "Saved files are not mailed to the safe while the sender address or the safe address is empty (Settings, "
     "SMTP)."},
    {Text::SafeMailNotEncrypted,
     "De mailserver biedt geen versleutelde verbinding (STARTTLS): er is niets verzonden, ook het wachtwoord niet.",
     "The mail server offers no encrypted connection (STARTTLS): nothing was sent, not even the password."},
    {Text::SafeMailUntrusted, "Het certificaat van de mailserver wordt niet vertrouwd: %1",
     "The mail server's certificate is not trusted: %1"},
    {Text::SafeMailRefused, "De mailserver weigerde: %1", "The mail server refused: %1"},
    {Text::SafeMailNoConnection, "Geen verbinding met de mailserver: %1", "No connection with the mail server: %1"},
    {Text::ClearSearchText, "Zoektekst wissen", "Clear the search text"},
    {Text::AllowedCharacters, "Toegestane tekens", "Allowed characters"},
    {Text::ExcludeCharacter, "Teken uitzonderen", "Exclude the character"},
    {Text::ExcludeAllCharacters, "Alle tekens uitzonderen", "Exclude all characters"},
    {Text::AllowCharacter, "Teken toestaan", "Allow the character"},
    {Text::AllowAllCharacters, "Alle tekens toestaan", "Allow all characters"},
    {Text::ExpiryOnOtherPage, "De verloopdatum staat op het tabblad \"%1\".", "The expiry date is on the \"%1\" tab."},
    // The captions of the group and item lists: their accelerators differ from those of the menus of the same name.
    {Text::GroupListCaption, "G&roepen", "G&roups"},
    {Text::ItemListCaption, "I&tems", "I&tems"},
};

// An X-macro counter: RV_OWN_TEXTS hands every entry to this macro as two arguments, both ignored,
// and each entry becomes "+1". Appended to the 0 below, the list sums to the number of entries.
#define RV_TEXT_COUNT(name, k) +1
// The number of entries in RV_OWN_TEXTS, computed at compile time. The static_asserts compare it
// with the rows of kOwnTexts and with AllTexts.
constexpr int OwnTextCount = 0 RV_OWN_TEXTS(RV_TEXT_COUNT);
#undef RV_TEXT_COUNT

// True when every own row sits at the position its id implies. A row inserted out of enum order,
// or a skipped enumerator, makes this false and stops the build at the static_assert.
constexpr bool ownRowsInIdOrder() {
    // Walks the rows in table order. k is the position that text() will compute as id minus
    // OwnTextBase.
    for (int k = 0; k < static_cast<int>(std::size(kOwnTexts)); ++k) {
        // One mismatch is enough. For example, if rows 0 and 1 are swapped, row 0 holds
        // OwnTextBase + 1 and the check fails at k = 0.
        if (static_cast<int>(kOwnTexts[k].id) != OwnTextBase + k) return false;
    }
    // Reached only when every row matched, including the case of an empty table.
    return true;
}

// Ties the hand-written rows to the RV_OWN_TEXTS list. A Text added to the list without a row, or
// a row with no entry in the list, breaks the build here.
static_assert(std::size(kOwnTexts) == OwnTextCount, "every text of our own has a row");
// Guards the direct indexing in text(). Without this check, a misordered row would silently show
// another message's wording.
static_assert(ownRowsInIdOrder(), "rows of our own texts must follow their ids");
// The name list AllTexts must hold exactly one entry for each numbered row plus one for each own
// text. A row added to one table without a matching name fails here.
static_assert(std::size(AllTexts) == std::size(kTexts) + OwnTextCount, "every numbered row has a name");
// kTexts ascends, so its last N is its largest. Keeping every N below OwnTextBase lets text()
// decide between the two tables with a single comparison against OwnTextBase.
static_assert(kTexts[std::size(kTexts) - 1].n < OwnTextBase, "own ids lie above every numbered one");

// Required by the lower_bound in resourceString, which only finds rows in a sorted range.
constexpr bool isStrictlyAscending() {
    // adjacent_find returns the first pair whose second N is not greater than the first. An equal
    // pair (a duplicate) or a falling pair (a misorder) both count as failures, so reaching end
    // means the table strictly ascends.
    return std::adjacent_find(std::begin(kTexts), std::end(kTexts),
                              [](const TextRow &a, const TextRow &b) { return a.n >= b.n; }) == std::end(kTexts);
}

// A duplicate N would make lookups return whichever copy lower_bound lands on. A misordered row
// could be skipped altogether. Both are rejected here at compile time.
static_assert(isStrictlyAscending(), "text rows must be ordered by N without duplicates");
// Counts the empty placeholder rows too. Adding or removing a numbered row requires changing this
// number, which is also the value TextTableSize returns.
static_assert(std::size(kTexts) == 266, "the table holds 266 numbered texts");

} // namespace

// Returns the wording for a full resource id, that is, a language base plus N, or an empty view
// when there is none. The language comes from the id alone, and the result points into the static
// table.
std::string_view resourceString(int Id) {
    // Dutch numbers start at an odd thousand (1000 + N), English ones at an even thousand (2000 + N); every block of
    // N starts at an even thousand, so the thousands digit of Id tells the language.
    if (Id < C_NL) {
        // Ids below the Dutch base belong to no language, so they find nothing, just like an
        // unknown N.
        return {};
    }
    // With the bases given in the comment above, N 2030 is Dutch as 3030 (thousands digit 3, odd)
    // and English as 4030 (digit 4, even). N 998 is Dutch as 1998 and English as 2998.
    const bool dutch = (Id / 1000) % 2 == 1;
    // Removes the base that was just chosen. For example, English 2020 gives n = 20, the row for
    // "&Open".
    const int n = Id - (dutch ? C_NL : C_UK);

    // A binary search over the sorted rows. The comparator puts a row before the key while its N
    // is smaller, so it lands on the first row whose N is n or larger.
    const auto *it = std::lower_bound(std::begin(kTexts), std::end(kTexts), n,
                                      [](const TextRow &row, int key) { return row.n < key; });
    // A number in a gap lands on the next larger row. For example, n = 15 lands on row 20, and
    // since 20 != 15 the lookup finds nothing. An n above every row returns end.
    if (it == std::end(kTexts) || it->n != n) {
        // An empty view, the same result as for an existing row whose wording is empty.
        return {};
    }
    // Picks the column by the language read from the id. Each literal has static storage, so the
    // view stays valid after the call returns.
    return dutch ? it->nl : it->en;
}

// The wording of a named text in the given language. Own ids are read from kOwnTexts, and any
// other id is passed to uiTextUtf8 with its numeric value.
std::string_view text(int language, Text id) {
    // The enumerator's value is the lookup key: for a numbered text it is N, for an own text it is
    // OwnTextBase plus the row position.
    const int n = static_cast<int>(id);
    // The static_assert above guarantees that no numbered N reaches OwnTextBase, so this
    // comparison alone sends an id to the right table.
    if (n >= OwnTextBase) {
        // Direct indexing, made valid by ownRowsInIdOrder and the count check. For example,
        // OwnTextBase + 3 reads the fourth row.
        const OwnTextRow &row = kOwnTexts[n - OwnTextBase];
        // Only the exact value C_UK selects English. C_NL, and any other language value, falls
        // back to the Dutch wording.
        return language == C_UK ? row.en : row.nl;
    }
    // Numbered texts go through uiTextUtf8 together with the language value the caller passed.
    return uiTextUtf8(language, n);
}

// Replaces each %k marker, with k from 1 to 9, by the k-th argument. For example, "Regel %1: item
// staat voor de eerste groep: %2" with {"7", "Bank"} becomes "Regel 7: item staat voor de eerste
// groep: Bank".
std::string formatText(int language, Text id, std::initializer_list<std::string_view> args) {
    // The pattern is the same wording text() returns, so own and numbered texts format alike.
    const std::string_view pattern = text(language, id);
    // Built from scratch in a single pass. The inserted arguments are never rescanned, so a "%2"
    // inside an argument stays as it is.
    std::string out;
    // The pattern length is only the starting capacity. Arguments longer than their markers simply
    // make the string grow.
    out.reserve(pattern.size());
    // Each pass handles one pattern character. A replaced marker also consumes the digit after it,
    // through the extra ++i.
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Copied as a plain char, so multibyte UTF-8 sequences pass through byte by byte
        // unchanged.
        const char c = pattern[i];
        // Only a % followed by one digit from 1 to 9 counts as a marker. "%0", a trailing "%" or
        // "%%" are copied as they are, and "%10" is read as %1 followed by "0".
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            // Turns the digit into a zero-based argument position: %1 gives 0, %9 gives 8.
            const auto k = static_cast<size_t>(pattern[i + 1] - '1');
            // A marker with no matching argument, such as %3 with two arguments, is left in the
            // output literally: the % here and the digit on the next pass.
            if (k < args.size()) {
                // Appends the whole argument view. An empty argument simply removes the marker.
                out += *(args.begin() + k);
                // Steps over the digit, so that together with the loop's ++i the scan continues
                // right after the marker.
                ++i;
                // Skips the plain copy below, which would otherwise also append the %.
                continue;
            }
        }
        // Every character that is not part of a replaced marker, including a % with no usable
        // argument.
        out += c;
    }
    // The result owns its characters, unlike the views text() and resourceString return.
    return out;
}

// The number of numbered rows, including the empty placeholder rows and excluding the own texts.
// The static_assert above fixes this value at 266.
int TextTableSize() {
    // std::size of a built-in array is a compile-time constant, so this value cannot drift from
    // the static_assert.
    return static_cast<int>(std::size(kTexts));
}

} // namespace rv
