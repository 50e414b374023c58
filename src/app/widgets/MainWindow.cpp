/*
 * TForm1 is the main window: it builds the menus, toolbar, three-column panel and status bar, and
 * hands file work to a TBestandOpdrachten that shares the vault (m_kluis), settings (m_inst) and
 * status (m_status) with it. That object calls back through bijTitel, bijNieuweInhoud and
 * bijLeesIni to update the title, refill the lists and load settings. Start-up runs in two steps:
 * the constructor builds the widgets, and FormActivate runs once after the first show. Closing
 * offers to save, then writes the settings, which happens only once start-up has finished.
 */
#include "app/widgets/MainWindow.h"

#include "app/CommandLine.h"
#include "app/Title.h"
#include "protection/Pincode.h"
#include "ui/Messages.h"
#include "ui/TextTable.h"
#include "ui/widgets/QtPrompter.h"
#include "ui/widgets/UiTekst.h"
#include "vault/widgets/TfrmWachtwoord.h"

#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

namespace rv {

namespace {

// Tooltip text is text-table entry N for language VTaal, passed through VerwijderAmpersand, so
// each toolbar hint reuses the number of its menu caption.
QString hint(int VTaal, int N) {
    return QString::fromStdString(VerwijderAmpersand(UiText(VTaal, N)));
}

} // namespace

TForm1::TForm1(TPoorten poorten, QWidget *parent)
    : QMainWindow(parent), m_poorten(std::move(poorten)), m_diag(m_poorten.configMap) {
    // The lambda reads m_prompter only when an error occurs, so it may be set before m_prompter is
    // assigned further down.
    m_diag.bijFout = [this](const std::string &fout) { m_prompter->tell(fout); };
    m_frmWachtwoord = new TfrmWachtwoord(this);
    // The password form must exist first, because QtPrompter takes a reference to it.
    m_qtPrompter = std::make_unique<QtPrompter>(this, m_inst.VTaal, *m_frmWachtwoord, m_diag);
    // A prompter passed in through the ports replaces the Qt one. The Qt one is still built and
    // owned here.
    m_prompter = m_poorten.prompter ? m_poorten.prompter : m_qtPrompter.get();
    // The command object keeps references to the shared state and to the chosen prompter, so it
    // must be created after the prompter is picked.
    m_cmd = std::make_unique<TBestandOpdrachten>(m_kluis, m_inst, m_status, *m_prompter, m_diag, m_poorten.clock,
                                                 m_poorten.configMap);
    m_cmd->bijTitel = [this] { setWindowTitle(QString::fromStdString(m_status.Titel)); };
    m_cmd->bijNieuweInhoud = [this] { vulLijsten(); };
    m_cmd->bijLeesIni = [this] { LeesIni(); };

    setMinimumSize(835, 496);
    resize(900, 560);
    setWindowTitle(QString::fromUtf8(NieuwBestandTitel.data(), static_cast<qsizetype>(NieuwBestandTitel.size())));
    // The order matters here: UpdateTaal and FormCreate write to actions, labels and status panels
    // that maakMenus and maakPanelen create.
    maakMenus();
    maakPanelen();
    FormCreate();
    UpdateTaal();
}

TForm1::~TForm1() = default;

// The settings file lives in the configuration folder given by the ports.
std::string TForm1::iniPad() const {
    return m_poorten.configMap + "/Rudavadu.cfg";
}

// Removes the "sf" file from the configuration folder. A missing file is not an error; this runs
// both at start and at close.
void TForm1::verwijderSf() {
    QFile::remove(QString::fromStdString(m_poorten.configMap + "/sf"));
}

void TForm1::maakMenus() {
    // Every caption starts empty and is filled in by UpdateTaal from the text table.
    mnuBestand = menuBar()->addMenu(QString());
    mnuBestandNieuw = mnuBestand->addAction(QString(), this, [this] { m_cmd->Nieuw(); });
    mnuBestandOpen = mnuBestand->addAction(QString(), this, [this] { m_cmd->Open(); });
    mnuBestandOpenVoor23 = mnuBestand->addAction(QString(), this, [this] { m_cmd->OpenVoor23(); });
    // Stays hidden unless FormCreate finds the "voor23" switch.
    mnuBestandOpenVoor23->setVisible(false);
    mnuBestandBewaar = mnuBestand->addAction(QString(), this, [this] { m_cmd->Bewaar(); });
    mnuBestand->addSeparator();
    mnuBestandBFP = mnuBestand->addAction(QStringLiteral("BFP"));
    mnuBestandBFP->setCheckable(true);
    // The check mark is ours to set: a click on an unchecked item may only take the setting's value.
    connect(mnuBestandBFP, &QAction::triggered, this, [this] { mnuBestandBFPClick(); });
    mnuBestand->addSeparator();
    mnuBestandAfsluiten = mnuBestand->addAction(QString(), this, [this] { mnuBestandAfsluitenClick(); });
    // Fixed object names let the actions be found by name whatever language the captions are in.
    mnuBestandNieuw->setObjectName(QStringLiteral("mnuBestandNieuw"));
    mnuBestandOpen->setObjectName(QStringLiteral("mnuBestandOpen"));
    mnuBestandOpenVoor23->setObjectName(QStringLiteral("mnuBestandOpenVoor23"));
    mnuBestandBewaar->setObjectName(QStringLiteral("mnuBestandBewaar"));
    mnuBestandBFP->setObjectName(QStringLiteral("mnuBestandBFP"));
    mnuBestandAfsluiten->setObjectName(QStringLiteral("mnuBestandAfsluiten"));
    mnuBestandNieuw->setShortcut(QKeySequence::New);
    mnuBestandOpen->setShortcut(QKeySequence::Open);
    mnuBestandBewaar->setShortcut(QKeySequence::Save);

    mnuOpties = menuBar()->addMenu(QString());
    mnuTaal = mnuOpties->addMenu(QString());
    // The two language actions are not in an action group, so UpdateTaal sets both check marks
    // each time.
    mnuTaalNederlands = mnuTaal->addAction(QString(), this, [this] { kiesTaal(C_NL); });
    mnuTaalEngels = mnuTaal->addAction(QString(), this, [this] { kiesTaal(C_UK); });
    mnuTaalNederlands->setCheckable(true);
    mnuTaalEngels->setCheckable(true);

    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    // Toolbar buttons run the same handlers as their menu items. Afsluiten writes the settings
    // before closing.
    tbtNew =
        ToolBar1->addAction(style()->standardIcon(QStyle::SP_FileIcon), QString(), this, [this] { m_cmd->Nieuw(); });
    tbtOpen = ToolBar1->addAction(style()->standardIcon(QStyle::SP_DialogOpenButton), QString(), this,
                                  [this] { m_cmd->Open(); });
    tbtSave = ToolBar1->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QString(), this,
                                  [this] { m_cmd->Bewaar(); });
    ToolBar1->addSeparator();
    tbtAfsluiten = ToolBar1->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QString(), this,
                                       [this] { mnuBestandAfsluitenClick(); });
}

void TForm1::maakPanelen() {
    // The splitter holds three columns: the group list, the items of the selected group, and the
    // detail fields.
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    lstGroepen = new QListWidget(splitter);
    lstGroepen->setObjectName(QStringLiteral("lstGroepen"));
    lstGroep = new QListWidget(splitter);
    lstGroep->setObjectName(QStringLiteral("lstGroep"));
    // Each change of the selected group refills the item list through toonGroep.
    connect(lstGroepen, &QListWidget::currentRowChanged, this, [this] { toonGroep(); });

    Panel3 = new QWidget(splitter);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto *form = new QFormLayout(Panel3);
    edtURL = new QLineEdit(Panel3);
    edtGebruikersnaam = new QLineEdit(Panel3);
    edtWachtwoord = new QLineEdit(Panel3);
    edtWachtwoord->setEchoMode(QLineEdit::Password);
    edtTekens = new QLineEdit(Panel3);
    edtExtra = new QLineEdit(Panel3);
    memLoginSequence = new QPlainTextEdit(Panel3);
    memNotities = new QPlainTextEdit(Panel3);
    // Captions come from the text table (UpdateTaal); Extra and Login have none of their own.
    for (auto [veld, N] : std::initializer_list<std::pair<QWidget *, int>>{{edtURL, 500},
                                                                           {edtGebruikersnaam, 510},
                                                                           {edtWachtwoord, 520},
                                                                           {edtTekens, 525},
                                                                           {edtExtra, 0},
                                                                           {memLoginSequence, 0},
                                                                           {memNotities, 530}}) {
        auto *label = new QLabel(Panel3);
        if (N == 0) label->setText(veld == edtExtra ? QStringLiteral("Extra") : QStringLiteral("Login sequence"));
        if (N != 0) m_veldLabels.push_back({label, N});
        form->addRow(label, veld);
    }
    // The detail panel (index 2) takes the largest share of any extra width.
    splitter->setStretchFactor(2, 2);
    setCentralWidget(splitter);

    // Status panels: 0 shows the stealth mode, 1 the BFP status, and 2 the start date, kept at the
    // right as a permanent widget.
    stbPanel0 = new QLabel(this);
    stbPanel1 = new QLabel(this);
    stbPanel2 = new QLabel(this);
    stbPanel0->setObjectName(QStringLiteral("stbPanel0"));
    stbPanel1->setObjectName(QStringLiteral("stbPanel1"));
    stbPanel2->setObjectName(QStringLiteral("stbPanel2"));
    statusBar()->addWidget(stbPanel0, 1);
    statusBar()->addWidget(stbPanel1, 2);
    statusBar()->addPermanentWidget(stbPanel2);
}

void TForm1::FormCreate() {
    // mkpath creates any missing parent folders and succeeds if the folder already exists.
    QDir().mkpath(QString::fromStdString(m_poorten.configMap));
    verwijderSf();
    m_voor23 = HeeftSchakelaar(m_poorten.argumenten, "voor23");
    mnuBestandOpenVoor23->setVisible(m_voor23);
    // The date is set once, at construction, and is followed by padding spaces.
    stbPanel2->setText(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral("      "));
}

void TForm1::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // The start-up sequence runs once, when the window is first on screen, so that its prompts stand above it.
    if (!m_activatieGepland) {
        m_activatieGepland = true;
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    }
}

void TForm1::FormActivate() {
    const auto &args = m_poorten.argumenten;
    m_diag.VLogging = HeeftSchakelaar(args, "log");
    m_diag.VDebugging = HeeftSchakelaar(args, "debug");
    if (HeeftSchakelaar(args, "clear")) {
        m_diag.DebugGen("clear", "");
        m_diag.Log("clear", "");
    }
    m_diag.DebugGen("FormActivate", "Activeren");

    // Settings go back to defaults for today with Dutch text. LeesIni, reached through the
    // bijLeesIni callback, is what replaces them with the stored values.
    m_inst = StandaardInstellingen(QDate::currentDate());
    m_inst.VTaal = C_NL;
    UpdateTaal();
    m_kluis.GOudeVersie = false;
    m_kluis.GPincode = std::string(StandaardPincode);
    mnuBestandBFP->setChecked(false);
    mnuBestandBFP->setEnabled(true);
    m_inst.GBackup = true;

    m_cmd->Init(false);

    // The old-format warning appears only when VSMode is above zero and the "voor23" switch was
    // given. It is shown in Dutch, then in English.
    if (m_inst.VSMode > 0 && m_voor23) {
        m_prompter->tell("Vanaf versie 2.3 werken de bestanden van voor versie 2.3 niet meer.\n"
                         "Open uw oude bestanden met de tijdelijke optie Bestand --> Open versie < 2.3.\n"
                         "Hierna moet u meteen het bestand opnieuw bewaren; deze wordt dan naar het nieuwe formaat "
                         "gezet.");
        m_prompter->tell("Files prior to version 2.3 would not work anymore.\n"
                         "Open your old files with the tamporary menu-option Bestand --> Open version < 2.3.\n"
                         "After this you have to save the file; the file would be saved in the new format.");
    }
    m_diag.Log("Activate", "Activated.");
    m_diag.DebugGen("FormActivate", "Klaar");
    // From this point SchrijfIni may write the settings file.
    m_gestart = true;
}

// Every detail field is cleared whatever OnOff is. Only the panel's enabled state depends on it.
void TForm1::EnableComponents(bool OnOff) {
    for (QLineEdit *e : {edtURL, edtGebruikersnaam, edtWachtwoord, edtTekens, edtExtra})
        e->clear();
    memLoginSequence->clear();
    memNotities->clear();
    Panel3->setEnabled(OnOff);
}

// Rebuilds the group list from m_kluis.Groepen. The item list and detail fields are emptied until
// a group is chosen.
void TForm1::vulLijsten() {
    lstGroepen->clear();
    for (const auto &g : m_kluis.Groepen)
        lstGroepen->addItem(QString::fromStdString(g.GroepsNaam));
    lstGroep->clear();
    EnableComponents(false);
}

// Items are matched to the selected group by name text, in m_kluis.Items order. With no current
// group the item list stays empty.
void TForm1::toonGroep() {
    lstGroep->clear();
    const auto *huidig = lstGroepen->currentItem();
    if (!huidig) return;
    const std::string groep = huidig->text().toStdString();
    for (const auto &i : m_kluis.Items)
        if (i.GroepsNaam == groep) lstGroep->addItem(QString::fromStdString(i.ItemNaam));
}

void TForm1::Veranderd(bool Waarde) {
    m_cmd->Veranderd(Waarde);
}

void TForm1::Activeer() {
    // A minimized window is restored before it is raised and given focus.
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

void TForm1::UpdateTaal() {
    const int T = m_inst.VTaal;
    // The numbers are text-table entries, and each tooltip below uses the same number as its menu
    // item.
    mnuBestand->setTitle(UiTekst(T, 0));
    mnuBestandNieuw->setText(UiTekst(T, 10));
    mnuBestandOpen->setText(UiTekst(T, 20));
    mnuBestandOpenVoor23->setText(UiTekst(T, 22));
    mnuBestandBewaar->setText(UiTekst(T, 30));
    mnuBestandAfsluiten->setText(UiTekst(T, 50));
    mnuOpties->setTitle(UiTekst(T, 300));
    mnuTaal->setTitle(UiTekst(T, 310));
    mnuTaalNederlands->setText(UiTekst(T, 311));
    mnuTaalEngels->setText(UiTekst(T, 312));
    mnuTaalNederlands->setChecked(T == C_NL);
    mnuTaalEngels->setChecked(T == C_UK);
    tbtNew->setToolTip(hint(T, 10));
    tbtOpen->setToolTip(hint(T, 20));
    tbtSave->setToolTip(hint(T, 30));
    tbtAfsluiten->setToolTip(hint(T, 50));
    for (auto [label, N] : m_veldLabels)
        label->setText(UiTekst(T, N));
    // The status panels hold language-dependent text, so they are redrawn here too.
    toonBfpStatus(m_status.LBFP);
    toonStealthStatus();
    m_frmWachtwoord->UpdateTaal(T);
}

void TForm1::kiesTaal(int VTaal) {
    m_inst.VTaal = VTaal;
    UpdateTaal();
}

void TForm1::toonBfpStatus(bool aan) {
    // The BFP status text depends on the language, on the BFP state and on the GMail setting.
    stbPanel1->setText(QString::fromStdString(BfpStatusTekst(m_inst.VTaal, aan, m_inst.GMail)));
}

void TForm1::toonStealthStatus() {
    QString stand = QStringLiteral("Strict");
    // Modes 0 and 1 show three characters starting at position 4 of text 2684 or 2686. Any other
    // mode shows "Strict".
    if (m_inst.GStealthMode == 0 || m_inst.GStealthMode == 1)
        stand = UiTekst(m_inst.VTaal, m_inst.GStealthMode == 0 ? 2684 : 2686).mid(4, 3);
    stbPanel0->setText(QStringLiteral("StealthMode = ") + stand);
}

void TForm1::mnuBestandBFPClick() {
    // QAction toggled the mark already; decide from the state before the click.
    const bool waarAangevinkt = !mnuBestandBFP->isChecked();
    m_status.LBFP = KlikBFP(waarAangevinkt, m_inst.GBFP);
    mnuBestandBFP->setChecked(m_status.LBFP);
    toonBfpStatus(m_status.LBFP);
}

void TForm1::LeesIni() {
    // The qualified name calls the free function, not this member. On a read error the message is
    // shown and the rest still runs with whatever m_inst holds.
    const auto uit = rv::LeesIni(iniPad(), m_inst, m_poorten.store, QDate::currentDate());
    if (uit.Fout) m_prompter->tell(BestandsFoutTekst(m_inst.VTaal, *uit.Fout));
    UpdateTaal();
    // Until the next save restores them, a vault holds the configured number of attempts.
    m_kluis.Pogingen = m_inst.GBFPA;
    m_status.LBFP = m_inst.GBFP;
    mnuBestandBFP->setEnabled(true);
    mnuBestandBFP->setChecked(m_status.LBFP);
    toonBfpStatus(m_status.LBFP);
    toonStealthStatus();
    // Reopens the last file only if the settings name one.
    if (!m_inst.LaatsteBestand.empty()) m_cmd->Heropen(m_inst.LaatsteBestand);
}

void TForm1::SchrijfIni() {
    // Settings that were never read are not written: they would replace the user's with the defaults.
    if (!m_gestart) return;
    // The file name stored for next time is derived from the current title and the vault's file.
    m_inst.LaatsteBestand = NaamVoorIni(m_status.Titel, m_kluis.Bestand);
    const Status st = rv::SchrijfIni(iniPad(), m_inst, m_poorten.store);
    if (!st) m_prompter->tell(BestandsFoutTekst(m_inst.VTaal, st.error()));
}

void TForm1::mnuBestandAfsluitenClick() {
    // close() leads to closeEvent, which offers to save and then runs SchrijfIni again.
    SchrijfIni();
    close();
}

void TForm1::closeEvent(QCloseEvent *event) {
    // The close sequence: offer to save, write the settings; the window always closes.
    m_cmd->VraagBewaren(false);
    SchrijfIni();
    verwijderSf();
    m_diag.Log("CloseQuery", "Closed.");
    // The event is accepted whatever the save offer returned.
    event->accept();
}

} // namespace rv
