#pragma once

#include "app/ClipboardTimer.h"
#include "app/Diagnostics.h"
#include "app/FileCommands.h"
#include "app/Prompter.h"
#include "app/Settings.h"
#include "platform/ClipboardPort.h"
#include "platform/Clock.h"
#include "platform/SecretStore.h"
#include "vault/Vault.h"
#include "vault/VaultEditing.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QStackedWidget;
class QTimer;
class QToolBar;
class QToolButton;

namespace rv {

class TDetailPaneel;
class TTrefferModel;
class TfrmWachtwoord;
class QtPrompter;

// What the main window gets from the composition root.
struct TPoorten {
    SecretStore &store;
    Clock &clock;
    ClipboardPort &klembord;
    std::string configMap;               // the configuration folder (created at start)
    std::vector<std::string> argumenten; // the command line
    Prompter *prompter = nullptr;        // scripted answers in tests; the window's own dialogs otherwise
};

// The main window: groups, items and the selected item's details in three columns. It owns the open vault, the
// settings and the window state; the file commands and the vault editing functions do the work.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(TPoorten poorten, QWidget *parent = nullptr);
    ~TForm1() override;

    // Restore, raise and activate the window (a second start asked for it).
    void Activeer();

    // Sets or clears the modified marker in the title.
    void Veranderd(bool Waarde);

    // Re-captions the window and every window registered with RegistreerTaal in the language VTaal.
    void UpdateTaal();
    void RegistreerTaal(std::function<void(int VTaal)> venster);
    void mnuInstellingenTaalNederlandsClick();
    void mnuInstellingenTaalEngelsClick();

    // Whether the start-up sequence of the first activation has run.
    bool isGestart() const { return m_gestart; }

    // Selection handlers of the two lists (also run by the commands that refill them).
    void lstGroepenClick();
    void lstGroepClick();
    // A drop of the selected item on group D of the group list.
    void lstGroepenDragDrop(const QString &D);

    // Commits the detail fields into the selected item.
    void UpdateOnExit();
    // A field being edited commits now if its text changed (before a save, a new vault or closing).
    void CommitLopendeWijziging();

    // Timer3 fired: remove a copied password from the clipboard when it is still there.
    void Timer3Timer();
    // The status bar's clipboard notice: the seconds left while a copied password waits (every second).
    void showClipboardState();

    // The login of the selected item (double-click, context menu); set by the login feature.
    std::function<void()> Inloggen;

    TKluis &kluis() { return m_kluis; }
    TInstellingen &instellingen() { return m_inst; }
    TVensterStatus &status() { return m_status; }
    TBestandOpdrachten &opdrachten() { return *m_cmd; }
    TDiagnostiek &diagnostiek() { return m_diag; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void FormCreate();
    void FormActivate();
    void maakMenus();
    void maakWerkbalk();
    void maakPanelen();
    void maakDetailGebeurtenissen();
    void Init();
    void EnableComponents(bool OnOff);
    void VulGroepen();
    void VulItems(const std::string &G);
    void LeesIni();
    void SchrijfIni();
    void toonBfpStatus(bool aan);
    void toonStealthStatus();
    void zetSortering();
    void mnuBestandBFPClick();
    void mnuBestandAfsluitenClick();
    void mnuGroepenToevoegenClick();
    void mnuGroepenVerwijderenClick();
    void mnuGroepenHernoemenClick();
    void mnuGroepenGesorteerdClick();
    void MenuItemToevoegenClick();
    void MenuItemVerwijderenClick();
    void MenuItemHernoemenClick();
    void menuItemGesorteerdClick();
    void lstGroepDblClick();
    void btnKiesDatumClick();
    void btnDeleteDateClick();
    void tbtPasswordCharChange();
    void kopieer(QLineEdit *veld);
    void copyPassword(const std::string &text);
    // A one-line field holding a line break: trailing ones are dropped; one inside gives the field the text previous
    // back and tells the user (false then).
    bool keepSingleLine(QLineEdit *field, const QString &previous);
    // A name typed for a group or item, without trailing line breaks; nothing (and the user told) when one is inside.
    std::optional<std::string> nameWithoutLineBreak(const std::optional<std::string> &name);
    void toonContextMenu(QWidget *veld, const QPoint &plek);
    void CheckDatum();
    void zoek(const QString &tekst);
    void kiesTreffer(int rij);
    void kiesGroepEnItem(const std::string &G, const std::string &I);
    void verwijderSf();
    void tell(const std::string &tekst);
    bool bevestig(const std::string &vraag);
    std::string tekst(int N) const;
    std::string GeselecteerdeGroep() const;
    std::string GeselecteerdItem() const;
    std::string iniPad() const;

    TPoorten m_poorten;
    TKluis m_kluis;
    TInstellingen m_inst;
    TVensterStatus m_status;
    TDiagnostiek m_diag;
    TKlembordWisser m_wisser;
    TfrmWachtwoord *m_frmWachtwoord = nullptr;
    std::unique_ptr<QtPrompter> m_qtPrompter;
    Prompter *m_prompter = nullptr; // every question and message of the window goes through it
    std::unique_ptr<TBestandOpdrachten> m_cmd;
    std::vector<std::function<void(int)>> m_taalVensters;
    bool m_activatieGepland = false;
    bool m_gestart = false;
    bool m_voor23 = false;
    QWidget *m_focusVeld = nullptr; // the detail field that has the focus, and its text on entering
    QString EdtWaarde;
    bool UserNameExit = false;
    QWidget *m_popupVeld = nullptr;          // the field the context menu was opened on
    TTrefferModel *m_trefferModel = nullptr; // the search hits, by row of lstZoek
    QTimer *m_countdownTimer = nullptr;      // the clipboard notice's countdown, every second

public:
    // Controls, by the names the rest of the program uses.
    QMenu *mnuBestand = nullptr;
    QAction *mnuBestandNieuw = nullptr;
    QAction *mnuBestandOpen = nullptr;
    QAction *mnuBestandOpenVoor23 = nullptr;
    QAction *mnuBestandBewaar = nullptr;
    QAction *mnuBestandBFP = nullptr;
    QAction *mnuBestandAfsluiten = nullptr;
    QMenu *mnuGroepen = nullptr;
    QAction *mnuGroepenToevoegen = nullptr;
    QAction *mnuGroepenVerwijderen = nullptr;
    QAction *mnuGroepenHernoemen = nullptr;
    QAction *mnuGroepenGesorteerd = nullptr;
    QMenu *MenuItems = nullptr;
    QAction *MenuItemToevoegen = nullptr;
    QAction *MenuItemVerwijderen = nullptr;
    QAction *MenuItemHernoemen = nullptr;
    QAction *menuItemGesorteerd = nullptr;
    QMenu *mnuInstellingen = nullptr;
    QMenu *mnuInstellingenTaal = nullptr;
    QAction *mnuInstellingenTaalNederlands = nullptr;
    QAction *mnuInstellingenTaalEngels = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QAction *tbtNew = nullptr;
    QAction *tbtOpen = nullptr;
    QAction *tbtSave = nullptr;
    QAction *tbtGroepToevoegen = nullptr;
    QAction *tbtGroepVerwijderen = nullptr;
    QAction *tbtGroepHernoemen = nullptr;
    QAction *tbtGroepSorteren = nullptr;
    QAction *tbtItemToevoegen = nullptr;
    QAction *tbtItemVerwijderen = nullptr;
    QAction *tbtItemHernoemen = nullptr;
    QAction *tbtItemSorteren = nullptr;
    QAction *tbtTaalNL = nullptr;
    QAction *tbtTaalUK = nullptr;
    QAction *tbtAfsluiten = nullptr;
    QLabel *stbPanel0 = nullptr;       // stealth mode
    QLabel *stbPanel1 = nullptr;       // brute-force protection
    QLabel *stbPanel2 = nullptr;       // today's date
    QLabel *clipboardNotice = nullptr; // clipboard notices
    QGroupBox *GroupBox1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QListWidget *lstGroepen = nullptr;
    QLineEdit *edtZoek = nullptr;
    QStackedWidget *stkItems = nullptr;
    QListWidget *lstGroep = nullptr;
    QListView *lstZoek = nullptr;
    QMenu *popItems = nullptr;
    QAction *popInloggen = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *popCopieer = nullptr;
    QAction *popPlak = nullptr;
    QAction *popSelecteerAlles = nullptr;
    QTimer *Timer3 = nullptr;
    TDetailPaneel *Panel3 = nullptr;
    QLineEdit *edtURL = nullptr;
    QLineEdit *edtGebruikersnaam = nullptr;
    QLineEdit *edtWachtwoord = nullptr;
    QLineEdit *edtUitgezonderdeTekens = nullptr;
    QLineEdit *edtExtra = nullptr;
    QPlainTextEdit *memLoginSequence = nullptr;
    QLabel *lblDatum = nullptr;
    QPlainTextEdit *memNotities = nullptr;
};

} // namespace rv
