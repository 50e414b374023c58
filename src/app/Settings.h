#pragma once

#include "app/TextTable.h"
#include "base/Result.h"
#include "base/Secret.h"
#include "platform/SecretStore.h"

#include <QDate>

#include <array>
#include <optional>
#include <string>

namespace rv {

// Every setting of the program, as kept in the settings file (Rudavadu.cfg). The initial values are the built-in
// start values; StandaardInstellingen adds the dates.
struct TInstellingen {
    int VTaal = C_NL;           // C_NL or C_UK
    int VStandaardPauze = 1000; // ms
    bool GGroupSorted = false;
    bool GItemSorted = false;
    bool GDatumMelding = true; // expiry messages
    bool VAutoUpdate = false;
    int VUpdateInterval = 0; // 0..3
    QDate VLastDate;
    QDate VUpdateDate;
    std::string VWorkFolder;
    int VSMode = 2; // message level
    bool GPinProtect = false;
    int GProtectTime = 5; // minutes
    bool GPinMinimize = false;
    int GKeyboardSize = 1;
    int GStealthMode = 0; // 0 off, 1 on, 2 strict
    bool GKB_Enlarge = true;
    bool GKB_Bold = true;
    bool GKB_LastVisible = true;
    int GKB_Time = 1000; // ms
    std::array<std::string, 6> VURLKeys{".com", ".edu", "http://", ".nl", "https://", "www."};
    std::array<std::string, 6> VUserKeys{".com", ".eud", ".nl", "@gmail.com", "@outlook.com", "@yahoo.com"};
    bool GBFP = false; // brute force protection
    int GBFPA = 0;     // attempts allowed, 1..9 once set
    bool GMail = false;
    std::string GSMTPHost;
    std::string GSMTPPort = "25";
    std::string GSMTPUser;
    Secret GSMTPPwd;
    // The stored form of an SMTP password that could not be recovered in this run (no keyring this session, a lost
    // key file). It is written back unchanged while GSMTPPwd stays empty, so that a session without the keyring
    // does not lose the password for good.
    std::string GSMTPPwdOnleesbaar;
    // Why the stored SMTP password could not be recovered in this run, until the user has been told.
    std::optional<std::string> smtpPasswordLost;
    bool GCheckPwned = true;
    bool GBackup = true;
    std::string LaatsteBestand; // the vault to reopen at start; empty: none
};

// The built-in start values, before the settings file is read: the last check is today, the next one tomorrow.
TInstellingen StandaardInstellingen(const QDate &vandaag);

struct LeesIniUitkomst {
    bool BestandGevonden = false; // false: no settings file yet, every key read as absent
    std::optional<Error> Fout;    // the file exists but could not be read; every key was read as absent
    bool SMTPPwdVerloren = false; // a stored SMTP password could not be recovered and reads as empty

    bool ok() const { return !Fout; }
};

// Reads the settings file at pad into inst, on top of the values already there (a few keys keep the current value
// when absent). A missing file is no error. The folder of pad holds the key file of a sealed SMTP password.
LeesIniUitkomst LeesIni(const std::string &pad, TInstellingen &inst, SecretStore &store, const QDate &vandaag);

// Writes every setting into the settings file at pad, keeping every section and key of the existing file that
// this program does not know. The file is replaced atomically: a failed write leaves the old file whole. An
// existing file that cannot be read is left alone (its other keys would be lost) and reported.
Status SchrijfIni(const std::string &pad, const TInstellingen &inst, SecretStore &store);

// The notice for the user that the stored SMTP password could not be recovered in this run and is kept as it was.
// Call it when the password is needed: the first call gives the text (in the language of inst), every later call,
// and every call when nothing was lost or the user has entered a new password since, gives nothing.
std::optional<std::string> smtpPasswordNotice(TInstellingen &inst);

// The value of FILE/Name for the vault Bestand shown in the window titel: empty when the title's name (between
// the first "[" and the first "]" after it, without a trailing "*") is "new file" in any case, else Bestand.
std::string NaamVoorIni(const std::string &titel, const std::string &Bestand);

} // namespace rv
