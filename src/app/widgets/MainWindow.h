#pragma once

#include "app/Diagnostics.h"
#include "platform/Clock.h"
#include "platform/SecretStore.h"
#include "ui/Prompter.h"
#include "ui/Settings.h"
#include "vault/FileCommands.h"
#include "vault/Model.h"

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QListWidget;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QToolBar;

namespace rv {

class TfrmWachtwoord;
class QtPrompter;

// What the main window gets from the composition root.
struct TPoorten {
    SecretStore &store;
    Clock &clock;
    std::string configMap;               // the configuration folder (created at start)
    std::vector<std::string> argumenten; // the command line
    Prompter *prompter = nullptr;        // scripted answers in tests; the window's own dialogs otherwise
};

// The main window. It owns the open vault, the settings and the window state; the file commands do the work.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(TPoorten poorten, QWidget *parent = nullptr);
    ~TForm1() override;

    // Restore, raise and activate the window (a second start asked for it).
    void Activeer();

    // Sets or clears the modified marker in the title.
    void Veranderd(bool Waarde);

    // Re-captions the window and its dialogs in the language VTaal.
    void UpdateTaal();

    // Whether the start-up sequence of the first activation has run.
    bool isGestart() const { return m_gestart; }

    TKluis &kluis() { return m_kluis; }
    TInstellingen &instellingen() { return m_inst; }
    TVensterStatus &status() { return m_status; }
    TBestandOpdrachten &opdrachten() { return *m_cmd; }
    TDiagnostiek &diagnostiek() { return m_diag; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormActivate();
    void maakMenus();
    void maakPanelen();
    void EnableComponents(bool OnOff);
    void vulLijsten();
    void toonGroep();
    void LeesIni();
    void SchrijfIni();
    void toonBfpStatus(bool aan);
    void toonStealthStatus();
    void mnuBestandBFPClick();
    void mnuBestandAfsluitenClick();
    void kiesTaal(int VTaal);
    void verwijderSf();
    std::string iniPad() const;

    TPoorten m_poorten;
    TKluis m_kluis;
    TInstellingen m_inst;
    TVensterStatus m_status;
    TDiagnostiek m_diag;
    TfrmWachtwoord *m_frmWachtwoord = nullptr;
    std::unique_ptr<QtPrompter> m_qtPrompter;
    Prompter *m_prompter = nullptr; // every question and message of the window goes through it
    std::unique_ptr<TBestandOpdrachten> m_cmd;
    bool m_activatieGepland = false;
    bool m_gestart = false;
    bool m_voor23 = false;
    std::vector<std::pair<QLabel *, int>> m_veldLabels; // the detail fields' captions and their text numbers

public:
    // Controls, by the names the rest of the program uses.
    QMenu *mnuBestand = nullptr;
    QAction *mnuBestandNieuw = nullptr;
    QAction *mnuBestandOpen = nullptr;
    QAction *mnuBestandOpenVoor23 = nullptr;
    QAction *mnuBestandBewaar = nullptr;
    QAction *mnuBestandBFP = nullptr;
    QAction *mnuBestandAfsluiten = nullptr;
    QMenu *mnuOpties = nullptr;
    QMenu *mnuTaal = nullptr;
    QAction *mnuTaalNederlands = nullptr;
    QAction *mnuTaalEngels = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QAction *tbtNew = nullptr;
    QAction *tbtOpen = nullptr;
    QAction *tbtSave = nullptr;
    QAction *tbtAfsluiten = nullptr;
    QLabel *stbPanel0 = nullptr; // stealth mode
    QLabel *stbPanel1 = nullptr; // brute-force protection
    QLabel *stbPanel2 = nullptr; // today's date
    QListWidget *lstGroepen = nullptr;
    QListWidget *lstGroep = nullptr;
    QWidget *Panel3 = nullptr;
    QLineEdit *edtURL = nullptr;
    QLineEdit *edtGebruikersnaam = nullptr;
    QLineEdit *edtWachtwoord = nullptr;
    QLineEdit *edtTekens = nullptr;
    QLineEdit *edtExtra = nullptr;
    QPlainTextEdit *memLoginSequence = nullptr;
    QPlainTextEdit *memNotities = nullptr;
};

} // namespace rv
