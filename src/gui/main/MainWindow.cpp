#include "gui/main/MainWindow.h"

#include "app/CommandLine.h"
#include "app/Messages.h"
#include "app/TextTable.h"
#include "app/Title.h"
#include "base/Dates.h"
#include "gui/UiText.h"
#include "gui/dialogs/NewPasswordDialog.h"
#include "gui/dialogs/QtPrompter.h"
#include "gui/vault/ItemEditor.h"
#include "gui/vault/SearchHitModel.h"
#include "protection/Pincode.h"
#include "vault/RecordText.h"
#include "vault/VaultEditing.h"

#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rv {

namespace {

QString hint(int VTaal, int N) {
    return QString::fromStdString(VerwijderAmpersand(UiText(VTaal, N)));
}

QString q(const std::string &s) {
    return QString::fromStdString(s);
}

// An entry of the two lists: in sorted mode the lists order by name, ignoring letter case.
class TLijstItem : public QListWidgetItem {
public:
    explicit TLijstItem(const QString &tekst) : QListWidgetItem(tekst) {}
    bool operator<(const QListWidgetItem &ander) const override {
        return QString::compare(text(), ander.text(), Qt::CaseInsensitive) < 0;
    }
};

// The flag of a language command: in colour for the language in use, greyed for the other.
QIcon Vlag(bool nederlands, bool actief) {
    QPixmap beeld(24, 16);
    QPainter p(&beeld);
    if (nederlands) {
        p.fillRect(0, 0, 24, 6, QColor(174, 28, 40));
        p.fillRect(0, 5, 24, 6, Qt::white);
        p.fillRect(0, 11, 24, 5, QColor(33, 70, 139));
    } else {
        p.fillRect(0, 0, 24, 16, QColor(1, 33, 105));
        p.setPen(QPen(Qt::white, 4));
        p.drawLine(0, 0, 24, 16);
        p.drawLine(0, 16, 24, 0);
        p.setPen(QPen(QColor(200, 16, 46), 1.5));
        p.drawLine(0, 0, 24, 16);
        p.drawLine(0, 16, 24, 0);
        p.fillRect(9, 0, 6, 16, Qt::white);
        p.fillRect(0, 5, 24, 6, Qt::white);
        p.fillRect(10, 0, 4, 16, QColor(200, 16, 46));
        p.fillRect(0, 6, 24, 4, QColor(200, 16, 46));
    }
    p.end();
    if (actief) return QIcon(beeld);
    QIcon grijs;
    grijs.addPixmap(QIcon(beeld).pixmap(24, 16, QIcon::Disabled));
    return grijs;
}

// The lines of the notes: a line ends at CR, LF or CR LF, as in the record text that stores them.
QStringList Regels(const QString &tekst) {
    if (tekst.isEmpty()) return {};
    static const QRegularExpression regeleinde(QStringLiteral("\r\n|\r|\n"));
    QStringList regels = tekst.split(regeleinde);
    if (regels.size() > 1 && regels.back().isEmpty()) regels.pop_back();
    return regels;
}

// The date label of an item without an expiry date.
const QString GeenDatum = QString::fromStdString(DatumTekst(0));

} // namespace

TForm1::TForm1(TPoorten poorten, QWidget *parent)
    : QMainWindow(parent), m_poorten(std::move(poorten)), m_diag(m_poorten.configMap),
      m_wisser(m_poorten.klembord, m_poorten.clock) {
    m_diag.bijFout = [this](const std::string &fout) { tell(fout); };
    m_frmWachtwoord = new TfrmWachtwoord(this);
    m_qtPrompter = std::make_unique<QtPrompter>(this, m_inst.VTaal, *m_frmWachtwoord, m_diag);
    m_prompter = m_poorten.prompter ? m_poorten.prompter : m_qtPrompter.get();
    m_cmd = std::make_unique<TBestandOpdrachten>(m_kluis, m_inst, m_status, *m_prompter, m_diag, m_poorten.clock,
                                                 m_poorten.configMap);
    m_cmd->bijTitel = [this] { setWindowTitle(q(m_status.Titel)); };
    m_cmd->bijNieuweInhoud = [this] { Init(); };
    m_cmd->bijLeesIni = [this] { LeesIni(); };
    RegistreerTaal([this](int VTaal) { m_frmWachtwoord->UpdateTaal(VTaal); });

    setMinimumSize(835, 496);
    resize(960, 640);
    setWindowTitle(q(std::string(NieuwBestandTitel)));
    Timer3 = new QTimer(this);
    Timer3->setSingleShot(true);
    connect(Timer3, &QTimer::timeout, this, [this] { Timer3Timer(); });
    m_countdownTimer = new QTimer(this);
    m_countdownTimer->setInterval(1000);
    connect(m_countdownTimer, &QTimer::timeout, this, [this] { showClipboardState(); });
    maakMenus();
    maakWerkbalk();
    maakPanelen();
    maakDetailGebeurtenissen();
    FormCreate();
    UpdateTaal();
}

TForm1::~TForm1() = default;

std::string TForm1::iniPad() const {
    return m_poorten.configMap + "/Rudavadu.cfg";
}

std::string TForm1::tekst(int N) const {
    return std::string(UiText(m_inst.VTaal, N));
}

void TForm1::tell(const std::string &t) {
    m_prompter->tell(t);
}

bool TForm1::bevestig(const std::string &vraag) {
    return m_prompter->confirm(tekst(920), vraag);
}

void TForm1::verwijderSf() {
    QFile::remove(q(m_poorten.configMap + "/sf"));
}

std::string TForm1::GeselecteerdeGroep() const {
    const auto *i = lstGroepen->currentItem();
    return i && i->isSelected() ? i->text().toStdString() : std::string();
}

std::string TForm1::GeselecteerdItem() const {
    const auto *i = lstGroep->currentItem();
    return i && i->isSelected() ? i->text().toStdString() : std::string();
}

void TForm1::maakMenus() {
    const auto actie = [this](QMenu *menu, const char *naam, auto &&slot) {
        QAction *a = menu->addAction(QString());
        a->setObjectName(QString::fromLatin1(naam));
        connect(a, &QAction::triggered, this, std::forward<decltype(slot)>(slot));
        return a;
    };
    mnuBestand = menuBar()->addMenu(QString());
    mnuBestandNieuw = actie(mnuBestand, "mnuBestandNieuw", [this] {
        CommitLopendeWijziging();
        m_cmd->Nieuw();
    });
    mnuBestandOpen = actie(mnuBestand, "mnuBestandOpen", [this] {
        CommitLopendeWijziging();
        m_cmd->Open();
    });
    mnuBestandOpenVoor23 = actie(mnuBestand, "mnuBestandOpenVoor23", [this] {
        CommitLopendeWijziging();
        m_cmd->OpenVoor23();
    });
    mnuBestandOpenVoor23->setVisible(false);
    mnuBestandBewaar = actie(mnuBestand, "mnuBestandBewaar", [this] {
        CommitLopendeWijziging();
        m_cmd->Bewaar();
    });
    mnuBestand->addSeparator();
    // The check mark is ours to set: a click on an unchecked item may only take the setting's value.
    mnuBestandBFP = actie(mnuBestand, "mnuBestandBFP", [this] { mnuBestandBFPClick(); });
    mnuBestandBFP->setText(QStringLiteral("BFP"));
    mnuBestandBFP->setCheckable(true);
    mnuBestand->addSeparator();
    mnuBestandAfsluiten = actie(mnuBestand, "mnuBestandAfsluiten", [this] { mnuBestandAfsluitenClick(); });
    mnuBestandNieuw->setShortcut(QKeySequence::New);
    mnuBestandOpen->setShortcut(QKeySequence::Open);
    mnuBestandBewaar->setShortcut(QKeySequence::Save);

    mnuGroepen = menuBar()->addMenu(QString());
    mnuGroepenToevoegen = actie(mnuGroepen, "mnuGroepenToevoegen", [this] { mnuGroepenToevoegenClick(); });
    mnuGroepenVerwijderen = actie(mnuGroepen, "mnuGroepenVerwijderen", [this] { mnuGroepenVerwijderenClick(); });
    mnuGroepenHernoemen = actie(mnuGroepen, "mnuGroepenHernoemen", [this] { mnuGroepenHernoemenClick(); });
    mnuGroepen->addSeparator();
    mnuGroepenGesorteerd = actie(mnuGroepen, "mnuGroepenGesorteerd", [this] { mnuGroepenGesorteerdClick(); });
    mnuGroepenGesorteerd->setCheckable(true);
    connect(mnuGroepen, &QMenu::aboutToShow, this,
            [this] { mnuGroepenVerwijderen->setEnabled(!GeselecteerdeGroep().empty()); });

    MenuItems = menuBar()->addMenu(QString());
    MenuItemToevoegen = actie(MenuItems, "MenuItemToevoegen", [this] { MenuItemToevoegenClick(); });
    MenuItemVerwijderen = actie(MenuItems, "MenuItemVerwijderen", [this] { MenuItemVerwijderenClick(); });
    MenuItemHernoemen = actie(MenuItems, "MenuItemHernoemen", [this] { MenuItemHernoemenClick(); });
    MenuItems->addSeparator();
    menuItemGesorteerd = actie(MenuItems, "menuItemGesorteerd", [this] { menuItemGesorteerdClick(); });
    menuItemGesorteerd->setCheckable(true);
    connect(MenuItems, &QMenu::aboutToShow, this, [this] {
        MenuItemToevoegen->setEnabled(!GeselecteerdeGroep().empty());
        MenuItemVerwijderen->setEnabled(!GeselecteerdItem().empty());
    });

    mnuInstellingen = menuBar()->addMenu(QString());
    mnuInstellingenTaal = mnuInstellingen->addMenu(QString());
    mnuInstellingenTaalNederlands =
        actie(mnuInstellingenTaal, "mnuInstellingenTaalNederlands", [this] { mnuInstellingenTaalNederlandsClick(); });
    mnuInstellingenTaalEngels =
        actie(mnuInstellingenTaal, "mnuInstellingenTaalEngels", [this] { mnuInstellingenTaalEngelsClick(); });
    mnuInstellingenTaalNederlands->setCheckable(true);
    mnuInstellingenTaalEngels->setCheckable(true);
}

void TForm1::maakWerkbalk() {
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    // A tool button runs its command itself: the menu items are enabled only while their menu is open.
    const auto knop = [this](QStyle::StandardPixmap beeld, const char *naam, std::function<void()> opdracht) {
        QAction *a = ToolBar1->addAction(style()->standardIcon(beeld), QString());
        a->setObjectName(QString::fromLatin1(naam));
        connect(a, &QAction::triggered, this, std::move(opdracht));
        return a;
    };
    const auto via = [](QAction *menu) { return [menu] { menu->trigger(); }; };
    tbtNew = knop(QStyle::SP_FileIcon, "tbtNew", via(mnuBestandNieuw));
    tbtOpen = knop(QStyle::SP_DialogOpenButton, "tbtOpen", via(mnuBestandOpen));
    tbtSave = knop(QStyle::SP_DialogSaveButton, "tbtSave", via(mnuBestandBewaar));
    ToolBar1->addSeparator();
    tbtGroepToevoegen =
        knop(QStyle::SP_FileDialogNewFolder, "tbtGroepToevoegen", [this] { mnuGroepenToevoegenClick(); });
    tbtGroepVerwijderen = knop(QStyle::SP_TrashIcon, "tbtGroepVerwijderen", [this] { mnuGroepenVerwijderenClick(); });
    tbtGroepHernoemen =
        knop(QStyle::SP_FileDialogDetailedView, "tbtGroepHernoemen", [this] { mnuGroepenHernoemenClick(); });
    tbtGroepSorteren = knop(QStyle::SP_FileDialogListView, "tbtGroepSorteren", [this] {
        mnuGroepenGesorteerd->setChecked(!m_inst.GGroupSorted);
        mnuGroepenGesorteerdClick();
    });
    ToolBar1->addSeparator();
    tbtItemToevoegen = knop(QStyle::SP_FileDialogNewFolder, "tbtItemToevoegen", [this] { MenuItemToevoegenClick(); });
    tbtItemVerwijderen = knop(QStyle::SP_TrashIcon, "tbtItemVerwijderen", [this] { MenuItemVerwijderenClick(); });
    tbtItemHernoemen =
        knop(QStyle::SP_FileDialogDetailedView, "tbtItemHernoemen", [this] { MenuItemHernoemenClick(); });
    tbtItemSorteren = knop(QStyle::SP_FileDialogListView, "tbtItemSorteren", [this] {
        menuItemGesorteerd->setChecked(!m_inst.GItemSorted);
        menuItemGesorteerdClick();
    });
    ToolBar1->addSeparator();
    tbtTaalNL = knop(QStyle::SP_CustomBase, "tbtTaalNL", [this] { mnuInstellingenTaalNederlandsClick(); });
    tbtTaalUK = knop(QStyle::SP_CustomBase, "tbtTaalUK", [this] { mnuInstellingenTaalEngelsClick(); });
    ToolBar1->addSeparator();
    tbtAfsluiten = knop(QStyle::SP_DialogCloseButton, "tbtAfsluiten", [this] { mnuBestandAfsluitenClick(); });
    tbtGroepSorteren->setCheckable(true);
    tbtItemSorteren->setCheckable(true);
}

void TForm1::maakPanelen() {
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);

    GroupBox1 = new QGroupBox(splitter);
    GroupBox1->setMinimumWidth(50);
    lstGroepen = new QListWidget(GroupBox1);
    lstGroepen->setObjectName(QStringLiteral("lstGroepen"));
    lstGroepen->setAcceptDrops(true);
    lstGroepen->viewport()->installEventFilter(this);
    (new QVBoxLayout(GroupBox1))->addWidget(lstGroepen);
    // Selection, not the current row: the current row can sit on an entry that is not selected (after the list
    // got the focus), and a click on it must still choose it.
    connect(lstGroepen, &QListWidget::itemSelectionChanged, this, [this] { lstGroepenClick(); });

    GroupBox2 = new QGroupBox(splitter);
    GroupBox2->setMinimumWidth(50);
    edtZoek = new QLineEdit(GroupBox2);
    edtZoek->setObjectName(QStringLiteral("edtZoek"));
    edtZoek->setClearButtonEnabled(true);
    edtZoek->installEventFilter(this);
    stkItems = new QStackedWidget(GroupBox2);
    lstGroep = new QListWidget(stkItems);
    lstGroep->setObjectName(QStringLiteral("lstGroep"));
    lstGroep->setDragEnabled(true);
    lstGroep->setDragDropMode(QAbstractItemView::DragOnly);
    lstGroep->setContextMenuPolicy(Qt::CustomContextMenu);
    lstZoek = new QListView(stkItems);
    lstZoek->setObjectName(QStringLiteral("lstZoek"));
    lstZoek->setUniformItemSizes(true);
    lstZoek->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_trefferModel = new TTrefferModel(this);
    lstZoek->setModel(m_trefferModel);
    stkItems->addWidget(lstGroep);
    stkItems->addWidget(lstZoek);
    auto *kolom = new QVBoxLayout(GroupBox2);
    kolom->addWidget(edtZoek);
    kolom->addWidget(stkItems);
    connect(lstGroep, &QListWidget::itemSelectionChanged, this, [this] { lstGroepClick(); });
    connect(lstGroep, &QListWidget::itemDoubleClicked, this, [this] { lstGroepDblClick(); });
    connect(edtZoek, &QLineEdit::textChanged, this, [this](const QString &t) { zoek(t); });
    connect(edtZoek, &QLineEdit::returnPressed, this, [this] {
        if (m_trefferModel->rowCount() > 0) kiesTreffer(std::max(lstZoek->currentIndex().row(), 0));
    });
    connect(lstZoek, &QListView::activated, this, [this](const QModelIndex &i) { kiesTreffer(i.row()); });
    connect(lstZoek, &QListView::clicked, this, [this](const QModelIndex &i) { kiesTreffer(i.row()); });

    popItems = new QMenu(this);
    popInloggen = popItems->addAction(QString(), this, [this] {
        if (Inloggen) Inloggen();
    });
    popInloggen->setObjectName(QStringLiteral("popInloggen"));
    connect(lstGroep, &QWidget::customContextMenuRequested, this, [this](const QPoint &plek) {
        popInloggen->setEnabled(static_cast<bool>(Inloggen) && !GeselecteerdItem().empty());
        popItems->popup(lstGroep->viewport()->mapToGlobal(plek));
    });

    Panel3 = new TDetailPaneel(splitter);
    Panel3->setMinimumWidth(150);
    edtURL = Panel3->edtURL;
    edtGebruikersnaam = Panel3->edtGebruikersnaam;
    edtWachtwoord = Panel3->edtWachtwoord;
    edtUitgezonderdeTekens = Panel3->edtUitgezonderdeTekens;
    edtExtra = Panel3->edtExtra;
    memLoginSequence = Panel3->memLoginSequence;
    lblDatum = Panel3->lblDatum;
    memNotities = Panel3->memNotities;
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 2);
    setCentralWidget(splitter);

    stbPanel0 = new QLabel(this);
    stbPanel1 = new QLabel(this);
    stbPanel2 = new QLabel(this);
    stbPanel0->setObjectName(QStringLiteral("stbPanel0"));
    stbPanel1->setObjectName(QStringLiteral("stbPanel1"));
    stbPanel2->setObjectName(QStringLiteral("stbPanel2"));
    // The clipboard notices stand here, where they never take the focus from what the user is typing.
    clipboardNotice = new QLabel(this);
    clipboardNotice->setObjectName(QStringLiteral("clipboardNotice"));
    statusBar()->addWidget(stbPanel0, 1);
    statusBar()->addWidget(stbPanel1, 2);
    statusBar()->addPermanentWidget(clipboardNotice);
    statusBar()->addPermanentWidget(stbPanel2);
}

void TForm1::maakDetailGebeurtenissen() {
    for (QWidget *veld : std::initializer_list<QWidget *>{edtURL, edtGebruikersnaam, edtWachtwoord,
                                                          edtUitgezonderdeTekens, edtExtra, memNotities})
        veld->installEventFilter(this);

    connect(Panel3->btnURLClipboard, &QToolButton::clicked, this, [this] { kopieer(edtURL); });
    connect(Panel3->btnGebruikersnaamClipboard, &QToolButton::clicked, this, [this] { kopieer(edtGebruikersnaam); });
    connect(Panel3->btnWachtwoordClipboard, &QToolButton::clicked, this, [this] { kopieer(edtWachtwoord); });
    connect(Panel3->btnExtraClipboard, &QToolButton::clicked, this, [this] { kopieer(edtExtra); });
    connect(Panel3->tbtPasswordChar, &QToolButton::toggled, this, [this] { tbtPasswordCharChange(); });
    connect(Panel3->btnKiesDatum, &QToolButton::clicked, this, [this] { btnKiesDatumClick(); });
    connect(Panel3->btnDeleteDate, &QToolButton::clicked, this, [this] { btnDeleteDateClick(); });
    // The excluded-characters dialog comes with the password generator.
    Panel3->btnTekens->setEnabled(false);

    PopupMenu1 = new QMenu(this);
    popCopieer = PopupMenu1->addAction(QString());
    popPlak = PopupMenu1->addAction(QString());
    PopupMenu1->addSeparator();
    popSelecteerAlles = PopupMenu1->addAction(QString());
    popCopieer->setObjectName(QStringLiteral("popCopieer"));
    popPlak->setObjectName(QStringLiteral("popPlak"));
    popSelecteerAlles->setObjectName(QStringLiteral("popSelecteerAlles"));
    const auto bewerkVeld = [this]() -> QLineEdit * {
        auto *veld = qobject_cast<QLineEdit *>(m_popupVeld);
        if (veld) veld->setFocus(Qt::OtherFocusReason);
        return veld;
    };
    connect(popCopieer, &QAction::triggered, this, [this, bewerkVeld] {
        QLineEdit *veld = bewerkVeld();
        if (!veld) return;
        const std::string selectie = veld->selectedText().toStdString();
        // Copying from the other fields through the menu leaves a pending removal running: it will find other
        // content and leave it.
        if (veld == edtWachtwoord)
            copyPassword(selectie);
        else
            m_poorten.klembord.setText(selectie, false);
    });
    connect(popPlak, &QAction::triggered, this, [this, bewerkVeld] {
        if (QLineEdit *veld = bewerkVeld()) veld->insert(q(m_poorten.klembord.text()));
    });
    connect(popSelecteerAlles, &QAction::triggered, this, [bewerkVeld] {
        if (QLineEdit *veld = bewerkVeld()) veld->selectAll();
    });
    for (QWidget *veld :
         std::initializer_list<QWidget *>{edtURL, edtGebruikersnaam, edtWachtwoord, edtExtra, memLoginSequence}) {
        veld->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(veld, &QWidget::customContextMenuRequested, this,
                [this, veld](const QPoint &plek) { toonContextMenu(veld, plek); });
    }
}

void TForm1::toonContextMenu(QWidget *veld, const QPoint &plek) {
    m_popupVeld = veld;
    const bool bewerkbaar = veld != memLoginSequence;
    for (QAction *a : {popCopieer, popPlak, popSelecteerAlles})
        a->setEnabled(bewerkbaar);
    PopupMenu1->popup(veld->mapToGlobal(plek));
}

void TForm1::FormCreate() {
    QDir().mkpath(q(m_poorten.configMap));
    verwijderSf();
    m_voor23 = HeeftSchakelaar(m_poorten.argumenten, "voor23");
    mnuBestandOpenVoor23->setVisible(m_voor23);
    stbPanel2->setText(m_poorten.clock.now().date().toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral("      "));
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

    m_inst = StandaardInstellingen(m_poorten.clock.now().date());
    mnuInstellingenTaalNederlandsClick();
    m_kluis.GOudeVersie = false;
    m_kluis.GPincode = std::string(StandaardPincode);
    mnuBestandBFP->setChecked(false);
    mnuBestandBFP->setEnabled(true);
    m_inst.GBackup = true;

    m_cmd->Init(false);

    if (m_inst.VSMode > 0 && m_voor23) {
        tell("Vanaf versie 2.3 werken de bestanden van voor versie 2.3 niet meer.\n"
             "Open uw oude bestanden met de tijdelijke optie Bestand --> Open versie < 2.3.\n"
             "Hierna moet u meteen het bestand opnieuw bewaren; deze wordt dan naar het nieuwe formaat gezet.");
        tell("Files prior to version 2.3 would not work anymore.\n"
             "Open your old files with the tamporary menu-option Bestand --> Open version < 2.3.\n"
             "After this you have to save the file; the file would be saved in the new format.");
    }
    m_diag.Log("Activate", "Activated.");
    m_diag.DebugGen("FormActivate", "Klaar");
    m_gestart = true;
}

void TForm1::Init() {
    edtZoek->clear();
    VulGroepen();
    EnableComponents(false);
    for (QAction *a :
         {tbtGroepVerwijderen, tbtGroepHernoemen, mnuGroepenHernoemen, mnuGroepenVerwijderen, tbtItemToevoegen,
          MenuItemToevoegen, tbtItemVerwijderen, MenuItemVerwijderen, tbtItemHernoemen, MenuItemHernoemen})
        a->setEnabled(false);
}

void TForm1::EnableComponents(bool OnOff) {
    m_focusVeld = nullptr; // emptying the fields is no edit
    for (QLineEdit *e : {edtURL, edtGebruikersnaam, edtWachtwoord, edtUitgezonderdeTekens, edtExtra})
        e->clear();
    memLoginSequence->clear();
    memNotities->clear();
    if (!OnOff) {
        lblDatum->clear();
        lblDatum->setStyleSheet(QString());
    }
    Panel3->setEnabled(OnOff);
}

void TForm1::VulGroepen() {
    const QSignalBlocker stilGroepen(lstGroepen), stilItems(lstGroep); // refilling is no choice of the user
    lstGroepen->clear();
    lstGroepen->setSortingEnabled(m_inst.GGroupSorted);
    for (const auto &g : m_kluis.Groepen)
        lstGroepen->addItem(new TLijstItem(q(g.GroepsNaam)));
    lstGroepen->setCurrentRow(-1);
    lstGroep->clear();
}

void TForm1::VulItems(const std::string &G) {
    const QSignalBlocker stil(lstGroep);
    lstGroep->clear();
    lstGroep->setSortingEnabled(m_inst.GItemSorted);
    for (const auto &naam : ItemNamen(m_kluis, G))
        lstGroep->addItem(new TLijstItem(q(naam)));
    lstGroep->setCurrentRow(-1);
}

void TForm1::lstGroepenClick() {
    const std::string G = GeselecteerdeGroep();
    VulItems(G);
    EnableComponents(false);
    const bool groep = !G.empty();
    for (QAction *a : {tbtGroepVerwijderen, tbtGroepHernoemen, mnuGroepenHernoemen, tbtItemToevoegen})
        a->setEnabled(groep);
    for (QAction *a : {tbtItemVerwijderen, tbtItemHernoemen, MenuItemHernoemen})
        a->setEnabled(false);
}

void TForm1::lstGroepClick() {
    const std::string I = GeselecteerdItem();
    if (I.empty()) {
        // The panel follows the selection: with no item selected there is nothing to show or to edit. A pending
        // edit was committed when the field lost the focus to the list.
        EnableComponents(false);
        for (QAction *a : {tbtItemVerwijderen, tbtItemHernoemen, MenuItemHernoemen})
            a->setEnabled(false);
        return;
    }
    const std::string G = GeselecteerdeGroep();
    EnableComponents(true);
    if (const TItem *item = ZoekItem(m_kluis, G, I)) {
        edtURL->setText(q(item->URL));
        edtGebruikersnaam->setText(q(item->Gebruikersnaam));
        edtWachtwoord->setText(q(item->Wachtwoord));
        edtUitgezonderdeTekens->setText(q(item->Tekens));
        edtExtra->setText(q(item->Extra));
        memLoginSequence->setPlainText(q(item->EditLoginSequence));
        lblDatum->setText(q(DatumTekst(item->VerloopDatum)));
        QStringList notities;
        if (item->Notitie)
            for (const auto &regel : *item->Notitie)
                notities << q(regel);
        memNotities->setPlainText(notities.join(QLatin1Char('\n')));
        CheckDatum();
    }
    for (QAction *a : {tbtItemVerwijderen, tbtItemHernoemen, MenuItemHernoemen})
        a->setEnabled(true);
}

void TForm1::UpdateOnExit() {
    const std::string G = GeselecteerdeGroep();
    const std::string I = GeselecteerdItem();
    if (G.empty() || I.empty()) return;
    TItem *item = ZoekItem(m_kluis, G, I);
    if (!item) return;
    // A field that still holds a line break (committed by the date buttons while it had the focus) gets the item's
    // value back.
    for (auto [veld, waarde] :
         std::initializer_list<std::pair<QLineEdit *, const std::string *>>{{edtURL, &item->URL},
                                                                            {edtGebruikersnaam, &item->Gebruikersnaam},
                                                                            {edtWachtwoord, &item->Wachtwoord},
                                                                            {edtUitgezonderdeTekens, &item->Tekens},
                                                                            {edtExtra, &item->Extra}})
        keepSingleLine(veld, q(*waarde));
    item->URL = edtURL->text().toStdString();
    item->Gebruikersnaam = edtGebruikersnaam->text().toStdString();
    // The breach check of a changed user name (UserNameExit) comes with the breach check feature.
    item->Wachtwoord = edtWachtwoord->text().toStdString();
    item->Tekens = edtUitgezonderdeTekens->text().toStdString();
    item->Extra = edtExtra->text().toStdString();
    item->EditLoginSequence = memLoginSequence->toPlainText().toStdString();
    item->VerloopDatum = LeesDatum(lblDatum->text().toStdString()).value_or(0);
    CheckDatum();
    std::vector<std::string> notities;
    for (const QString &regel : Regels(memNotities->toPlainText()))
        notities.push_back(regel.toStdString());
    item->Notitie = std::move(notities);
    Veranderd(true);
}

void TForm1::CommitLopendeWijziging() {
    QWidget *veld = m_focusVeld;
    if (!veld) return;
    if (veld == memNotities) {
        UpdateOnExit();
    } else if (auto *edit = qobject_cast<QLineEdit *>(veld);
               edit && keepSingleLine(edit, EdtWaarde) && edit->text() != EdtWaarde) {
        UserNameExit = edit == edtGebruikersnaam;
        UpdateOnExit();
        UserNameExit = false;
        EdtWaarde = edit->text();
    }
}

bool TForm1::keepSingleLine(QLineEdit *field, const QString &previous) {
    const QString text = field->text();
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'))) return true;
    if (const auto line = singleLine(text.toStdString())) {
        field->setText(q(*line));
        return true;
    }
    field->setText(previous);
    tell(lineBreakInFieldText(m_inst.VTaal));
    return false;
}

std::optional<std::string> TForm1::nameWithoutLineBreak(const std::optional<std::string> &name) {
    if (!name) return name;
    auto line = singleLine(*name);
    if (!line) tell(lineBreakInNameText(m_inst.VTaal));
    return line;
}

bool TForm1::eventFilter(QObject *object, QEvent *event) {
    if (object == lstGroepen->viewport()) {
        // The group list takes an item dragged from the item list; a drop moves it to the group under the pointer.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *e = static_cast<QDropEvent *>(event);
            if (e->source() == lstGroep) {
                e->setDropAction(Qt::MoveAction);
                e->accept();
            } else {
                e->ignore();
            }
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto *e = static_cast<QDropEvent *>(event);
            if (e->source() == lstGroep) {
                const QListWidgetItem *doel = lstGroepen->itemAt(e->position().toPoint());
                e->setDropAction(Qt::IgnoreAction); // the item list keeps its entry; the lists are refilled
                e->accept();
                if (doel) QTimer::singleShot(0, this, [this, D = doel->text()] { lstGroepenDragDrop(D); });
            }
            return true;
        }
        return false;
    }
    if (object == edtZoek && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down && m_trefferModel->rowCount() > 0) {
        lstZoek->setFocus();
        lstZoek->setCurrentIndex(m_trefferModel->index(0));
        return true;
    }
    auto *veld = qobject_cast<QWidget *>(object);
    if (event->type() == QEvent::FocusIn) {
        const auto reden = static_cast<QFocusEvent *>(event)->reason();
        // Coming back from another window or a menu is no entering of the field.
        if (reden != Qt::ActiveWindowFocusReason && reden != Qt::PopupFocusReason) {
            m_focusVeld = veld;
            if (auto *edit = qobject_cast<QLineEdit *>(veld)) EdtWaarde = edit->text();
        }
    } else if (event->type() == QEvent::FocusOut) {
        const auto reden = static_cast<QFocusEvent *>(event)->reason();
        if (reden != Qt::ActiveWindowFocusReason && reden != Qt::PopupFocusReason && veld == m_focusVeld) {
            CommitLopendeWijziging();
            m_focusVeld = nullptr;
        }
    } else if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
               veld == edtWachtwoord &&
               (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy) ||
                static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cut))) {
        // Copying or cutting the password (Ctrl+C, Ctrl+X, Shift+Del, ...) goes the way of the copy command, marked
        // as secret and removed in time, and never the field's own way.
        if (event->type() == QEvent::KeyPress) {
            m_popupVeld = edtWachtwoord;
            popCopieer->trigger();
            if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cut) && edtWachtwoord->hasSelectedText())
                edtWachtwoord->del();
        }
        event->accept();
        return true;
    }
    return QMainWindow::eventFilter(object, event);
}

void TForm1::CheckDatum() {
    const QString label = lblDatum->text();
    const auto kleur = [this](const char *css) { lblDatum->setStyleSheet(QString::fromLatin1(css)); };
    if (label == GeenDatum || label.isEmpty()) {
        kleur("");
        return;
    }
    const QDate vandaag = m_poorten.clock.now().date();
    const double D = LeesDatum(label.toStdString()).value_or(0);
    const TDatumStand stand = BeoordeelDatum(D, vandaag);
    if (stand == TDatumStand::GeenDatum || stand == TDatumStand::Ruim) {
        kleur("");
        return;
    }
    kleur(stand == TDatumStand::Verlopen ? "color: #ff0000; font-weight: bold;" : "color: #ff00ff; font-weight: bold;");
    // The label shows the item's own date: both callers have just filled it from the item or written it back.
    if (TItem *item = ZoekItem(m_kluis, GeselecteerdeGroep(), GeselecteerdItem()))
        if (const int N = rv::CheckDatum(*item, vandaag, m_inst.GDatumMelding)) tell(tekst(N));
}

void TForm1::kopieer(QLineEdit *veld) {
    const std::string t = veld->text().toStdString();
    if (veld == edtWachtwoord) {
        copyPassword(t);
    } else {
        Timer3->stop();
        m_wisser.KopieerVeld(t);
        showClipboardState();
    }
}

void TForm1::copyPassword(const std::string &text) {
    Timer3->start(m_wisser.KopieerWachtwoord(text));
    m_countdownTimer->start();
    showClipboardState();
}

void TForm1::showClipboardState() {
    if (!m_wisser.PwdOnClpbrd()) {
        m_countdownTimer->stop();
        if (clipboardNotice->text() != q(tekst(6000))) clipboardNotice->clear();
        return;
    }
    const int seconds = (m_wisser.remaining() + 999) / 1000;
    if (m_inst.VSMode == 2) clipboardNotice->setText(q(clipboardCountdownText(m_inst.VTaal, seconds)));
}

void TForm1::Timer3Timer() {
    bool verwijderd = false;
    const int rest = m_wisser.Timer3Timer(verwijderd);
    if (rest > 0) {
        Timer3->start(rest);
        showClipboardState();
        return;
    }
    m_countdownTimer->stop();
    clipboardNotice->clear();
    // A notice in the status bar, never a message box: a box would raise the window and take the keys the user is
    // typing into another program.
    if (verwijderd && m_inst.VSMode == 2) {
        const QString notice = q(tekst(6000));
        clipboardNotice->setText(notice);
        QTimer::singleShot(10000, clipboardNotice, [this, notice] {
            if (clipboardNotice->text() == notice) clipboardNotice->clear();
        });
    }
}

void TForm1::tbtPasswordCharChange() {
    edtWachtwoord->setEchoMode(Panel3->tbtPasswordChar->isChecked() ? QLineEdit::Password : QLineEdit::Normal);
    edtWachtwoord->setFocus(Qt::OtherFocusReason);
}

void TForm1::btnKiesDatumClick() {
    const auto huidig = LeesDatum(lblDatum->text().toStdString());
    const QDate start = lblDatum->text() != GeenDatum && huidig && *huidig != 0
                            ? dateOfDayNumber(static_cast<int64_t>(*huidig))
                            : m_poorten.clock.now().date();
    const auto gekozen = m_prompter->chooseDate(start);
    if (!gekozen) return;
    lblDatum->setText(q(DatumTekst(static_cast<double>(dayNumber(*gekozen)))));
    UpdateOnExit();
}

void TForm1::btnDeleteDateClick() {
    if (lblDatum->text() == GeenDatum) return;
    if (!bevestig("Weet u zeker dat u de datum wilt weghalen?")) return;
    lblDatum->setText(GeenDatum);
    UpdateOnExit();
}

void TForm1::Veranderd(bool Waarde) {
    m_cmd->Veranderd(Waarde);
}

void TForm1::Activeer() {
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

void TForm1::mnuGroepenToevoegenClick() {
    CommitLopendeWijziging();
    const auto naam = nameWithoutLineBreak(m_prompter->askText(tekst(940), tekst(941), {}));
    if (!naam) return;
    switch (VoegGroepToe(m_kluis, *naam)) {
    case TWijziging::Bestaat:
        tell(tekst(129));
        return;
    case TWijziging::Gedaan:
        lstGroepen->addItem(new TLijstItem(q(*naam)));
        Veranderd(true);
        m_diag.Log("GroepenToevoegen", "Group added.");
        return;
    default:
        return;
    }
}

void TForm1::mnuGroepenVerwijderenClick() {
    CommitLopendeWijziging();
    const std::string G = GeselecteerdeGroep();
    if (G.empty()) return;
    if (!bevestig(tekst(950) + G + tekst(951))) return;
    if (VerwijderGroep(m_kluis, G) != TWijziging::Gedaan) return;
    VulGroepen();
    lstGroepenClick();
    Veranderd(true);
    m_diag.Log("GroepenVerwijderen", "Group deleted.");
}

void TForm1::mnuGroepenHernoemenClick() {
    CommitLopendeWijziging();
    const std::string G = GeselecteerdeGroep();
    if (G.empty()) return;
    const auto naam = nameWithoutLineBreak(m_prompter->askText(tekst(126), tekst(127), G));
    if (!naam) return;
    switch (HernoemGroep(m_kluis, G, *naam)) {
    case TWijziging::Bestaat:
        tell(tekst(129));
        return;
    case TWijziging::Gedaan:
        VulGroepen();
        lstGroepenClick();
        Veranderd(true);
        return;
    default:
        return;
    }
}

void TForm1::zetSortering() {
    for (QAction *a : {mnuGroepenGesorteerd, tbtGroepSorteren})
        a->setChecked(m_inst.GGroupSorted);
    for (QAction *a : {menuItemGesorteerd, tbtItemSorteren})
        a->setChecked(m_inst.GItemSorted);
    // Switching the sort mode keeps the selection; switching it off brings back the order of the arrays.
    const std::string G = GeselecteerdeGroep(), I = GeselecteerdItem();
    VulGroepen();
    const auto groep = lstGroepen->findItems(q(G), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (G.empty() || groep.isEmpty()) return;
    const QSignalBlocker stilGroepen(lstGroepen), stilItems(lstGroep);
    lstGroepen->setCurrentItem(groep.front());
    VulItems(G);
    const auto item = lstGroep->findItems(q(I), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!I.empty() && !item.isEmpty()) lstGroep->setCurrentItem(item.front());
}

void TForm1::mnuGroepenGesorteerdClick() {
    CommitLopendeWijziging();
    m_inst.GGroupSorted = mnuGroepenGesorteerd->isChecked();
    zetSortering();
}

void TForm1::menuItemGesorteerdClick() {
    CommitLopendeWijziging();
    m_inst.GItemSorted = menuItemGesorteerd->isChecked();
    zetSortering();
}

void TForm1::MenuItemToevoegenClick() {
    CommitLopendeWijziging();
    const std::string G = GeselecteerdeGroep();
    if (G.empty()) return;
    // Names are vault content: the debug file gets the mask, like every other deciphered text.
    const std::string masker(Secret::Mask);
    m_diag.DebugGen("MenuItemToevoegen", "g=" + masker);
    const auto naam = nameWithoutLineBreak(m_prompter->askText(tekst(960), tekst(961) + G + ": ", {}));
    if (!naam || naam->empty()) {
        m_diag.DebugGen("MenuItemToevoegen", "Length(s)=" + std::to_string(naam ? naam->size() : 0));
        return;
    }
    m_diag.DebugGen("MenuItemToevoegen", "s=" + masker);
    m_diag.DebugGen("MenuItemToevoegen", "Start Add Item");
    m_diag.DebugGen("MenuItemToevoegen", "Length(Items)=" + std::to_string(m_kluis.Items.size()));
    switch (VoegItemToe(m_kluis, G, *naam)) {
    case TWijziging::Bestaat:
        m_diag.DebugGen("MenuItemToevoegen", "ZitInGroep");
        tell(tekst(229));
        return;
    case TWijziging::Gedaan:
        m_diag.DebugGen("MenuItemToevoegen", "High(Items)=" + std::to_string(m_kluis.Items.size() - 1));
        lstGroep->addItem(new TLijstItem(q(*naam)));
        Veranderd(true);
        m_diag.Log("MenuItemToevoegen", "Item added.");
        m_diag.DebugGen("MenuItemToevoegen", "Item added");
        return;
    default:
        return;
    }
}

void TForm1::MenuItemVerwijderenClick() {
    CommitLopendeWijziging();
    const std::string G = GeselecteerdeGroep(), I = GeselecteerdItem();
    if (G.empty() || I.empty()) return;
    if (!bevestig(tekst(970) + I + tekst(971) + G + tekst(972))) return;
    if (VerwijderItem(m_kluis, G, I) != TWijziging::Gedaan) return;
    VulItems(G);
    EnableComponents(false);
    for (QAction *a : {tbtItemVerwijderen, tbtItemHernoemen, MenuItemHernoemen})
        a->setEnabled(false);
    Veranderd(true);
    m_diag.Log("MenuItemVerwijderen", "Item deleted.");
}

void TForm1::MenuItemHernoemenClick() {
    CommitLopendeWijziging();
    const std::string G = GeselecteerdeGroep(), I = GeselecteerdItem();
    if (G.empty() || I.empty()) return;
    const auto naam = nameWithoutLineBreak(m_prompter->askText(tekst(226), tekst(227), I));
    if (!naam) return;
    switch (HernoemItem(m_kluis, G, I, *naam)) {
    case TWijziging::Bestaat:
        tell(tekst(229));
        return;
    case TWijziging::Gedaan:
        break;
    default:
        return;
    }
    const QSignalBlocker stil(lstGroep);
    QListWidgetItem *entry = lstGroep->currentItem();
    entry->setText(q(*naam));
    if (lstGroep->isSortingEnabled()) lstGroep->sortItems();
    lstGroep->setCurrentItem(entry);
    Veranderd(true);
}

void TForm1::lstGroepDblClick() {
    if (Inloggen && !GeselecteerdItem().empty()) Inloggen();
}

void TForm1::lstGroepenDragDrop(const QString &D) {
    CommitLopendeWijziging();
    const std::string I = GeselecteerdItem(), G = GeselecteerdeGroep(), doel = D.toStdString();
    if (I.empty() || G.empty() || doel.empty()) return;
    if (doel == G) {
        tell(tekst(977));
        return;
    }
    if (!bevestig(tekst(970) + I + tekst(971) + G + tekst(973) + doel + "?")) return;
    if (Verplaats(m_kluis, I, G, doel) == TWijziging::Bestaat) {
        tell(tekst(978) + I + tekst(979) + doel + ".");
        return;
    }
    lstGroepenClick();
    Veranderd(true);
}

void TForm1::zoek(const QString &t) {
    if (t.isEmpty()) {
        m_trefferModel->zet({});
        stkItems->setCurrentWidget(lstGroep);
        return;
    }
    m_trefferModel->zet(ZoekItems(m_kluis, t.toStdString()));
    stkItems->setCurrentWidget(lstZoek);
}

void TForm1::kiesTreffer(int rij) {
    const auto &treffers = m_trefferModel->treffers();
    if (rij < 0 || static_cast<size_t>(rij) >= treffers.size()) return;
    const TTreffer tr = treffers[static_cast<size_t>(rij)];
    edtZoek->clear();
    kiesGroepEnItem(tr.groep, tr.item);
}

void TForm1::kiesGroepEnItem(const std::string &G, const std::string &I) {
    CommitLopendeWijziging();
    const auto groep = lstGroepen->findItems(q(G), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (groep.isEmpty()) return;
    lstGroepen->setCurrentItem(groep.front());
    const auto item = lstGroep->findItems(q(I), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (item.isEmpty()) return;
    lstGroep->setCurrentItem(item.front());
    lstGroep->scrollToItem(item.front());
    lstGroep->setFocus(Qt::OtherFocusReason);
}

void TForm1::RegistreerTaal(std::function<void(int)> venster) {
    m_taalVensters.push_back(std::move(venster));
}

void TForm1::mnuInstellingenTaalNederlandsClick() {
    CommitLopendeWijziging();
    m_inst.VTaal = C_NL;
    UpdateTaal();
}

void TForm1::mnuInstellingenTaalEngelsClick() {
    CommitLopendeWijziging();
    m_inst.VTaal = C_UK;
    UpdateTaal();
}

void TForm1::UpdateTaal() {
    const int T = m_inst.VTaal;
    const auto zet = [T](QAction *a, int N) { a->setText(UiTekst(T, N)); };
    const auto tip = [T](QAction *a, int N) { a->setToolTip(hint(T, N)); };
    const bool nl = T == C_NL;
    mnuInstellingenTaalNederlands->setChecked(nl);
    mnuInstellingenTaalEngels->setChecked(!nl);
    for (QAction *a : {mnuInstellingenTaalNederlands, tbtTaalNL})
        a->setIcon(Vlag(true, nl));
    for (QAction *a : {mnuInstellingenTaalEngels, tbtTaalUK})
        a->setIcon(Vlag(false, !nl));

    mnuBestand->setTitle(UiTekst(T, 0));
    zet(mnuBestandNieuw, 10);
    zet(mnuBestandOpen, 20);
    zet(mnuBestandOpenVoor23, 22);
    zet(mnuBestandBewaar, 30);
    zet(mnuBestandAfsluiten, 50);
    mnuGroepen->setTitle(UiTekst(T, 100));
    zet(mnuGroepenToevoegen, 110);
    zet(mnuGroepenVerwijderen, 120);
    zet(mnuGroepenHernoemen, 125);
    zet(mnuGroepenGesorteerd, 130);
    MenuItems->setTitle(UiTekst(T, 200));
    zet(MenuItemToevoegen, 210);
    zet(MenuItemVerwijderen, 220);
    zet(MenuItemHernoemen, 225);
    zet(menuItemGesorteerd, 230);
    mnuInstellingen->setTitle(UiTekst(T, 300));
    mnuInstellingenTaal->setTitle(UiTekst(T, 310));
    zet(mnuInstellingenTaalNederlands, 311);
    zet(mnuInstellingenTaalEngels, 312);

    zet(popCopieer, 450);
    zet(popPlak, 460);
    zet(popSelecteerAlles, 470);
    zet(popInloggen, 800);
    Panel3->PageControl1->setTabText(0, UiTekst(T, 490));
    Panel3->PageControl1->setTabText(1, UiTekst(T, 495));
    GroupBox1->setTitle(UiTekst(T, 100));
    GroupBox2->setTitle(UiTekst(T, 200));
    Panel3->lblNotities->setText(UiTekst(T, 530));
    Panel3->lblURL->setText(UiTekst(T, 500));
    Panel3->lblGebruikersnaam->setText(UiTekst(T, 510));
    Panel3->lblWachtwoord->setText(UiTekst(T, 520));
    Panel3->lblUitgezonderdeTekens->setText(UiTekst(T, 525));
    Panel3->btnURLClipboard->setToolTip(UiTekst(T, 600));
    Panel3->btnGebruikersnaamClipboard->setToolTip(UiTekst(T, 610));
    Panel3->btnWachtwoordClipboard->setToolTip(UiTekst(T, 620));
    Panel3->btnExtraClipboard->setToolTip(UiTekst(T, 600));
    Panel3->tbtPasswordChar->setToolTip(UiTekst(T, 630));
    Panel3->lblDatumLabel->setText(UiTekst(T, 2950));
    Panel3->btnKiesDatum->setText(UiTekst(T, 2900));
    Panel3->btnKiesDatum->setToolTip(UiTekst(T, 2905));
    Panel3->btnDeleteDate->setToolTip(UiTekst(T, 2910));
    edtZoek->setPlaceholderText(nl ? QStringLiteral("Zoeken in alle groepen") : QStringLiteral("Search all groups"));

    for (auto [a, N] : std::initializer_list<std::pair<QAction *, int>>{{tbtNew, 10},
                                                                        {tbtOpen, 20},
                                                                        {tbtSave, 30},
                                                                        {tbtGroepToevoegen, 111},
                                                                        {tbtGroepVerwijderen, 121},
                                                                        {tbtGroepHernoemen, 128},
                                                                        {tbtGroepSorteren, 131},
                                                                        {tbtItemToevoegen, 211},
                                                                        {tbtItemVerwijderen, 221},
                                                                        {tbtItemHernoemen, 228},
                                                                        {tbtItemSorteren, 231},
                                                                        {tbtTaalNL, 311},
                                                                        {tbtTaalUK, 312},
                                                                        {tbtAfsluiten, 50}})
        tip(a, N);

    toonStealthStatus();
    toonBfpStatus(m_status.LBFP);
    for (const auto &venster : m_taalVensters)
        venster(T);
}

void TForm1::toonBfpStatus(bool aan) {
    stbPanel1->setText(q(BfpStatusTekst(m_inst.VTaal, aan, m_inst.GMail)));
}

void TForm1::toonStealthStatus() {
    QString stand = QStringLiteral("Strict");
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
    const auto uit = rv::LeesIni(iniPad(), m_inst, m_poorten.store, m_poorten.clock.now().date());
    if (uit.Fout) tell(BestandsFoutTekst(m_inst.VTaal, *uit.Fout));
    // Until the next save restores them, a vault holds the configured number of attempts.
    m_kluis.Pogingen = m_inst.GBFPA;
    m_status.LBFP = m_inst.GBFP;
    mnuBestandBFP->setEnabled(true);
    mnuBestandBFP->setChecked(m_status.LBFP);
    UpdateTaal(); // also the status panels of the stealth mode and the protection just read
    zetSortering();
    if (!m_inst.LaatsteBestand.empty()) m_cmd->Heropen(m_inst.LaatsteBestand);
}

void TForm1::SchrijfIni() {
    // Settings that were never read are not written: they would replace the user's with the defaults.
    if (!m_gestart) return;
    m_inst.LaatsteBestand = m_cmd->fileForSettings();
    const Status st = rv::SchrijfIni(iniPad(), m_inst, m_poorten.store);
    if (!st) tell(BestandsFoutTekst(m_inst.VTaal, st.error()));
}

void TForm1::mnuBestandAfsluitenClick() {
    SchrijfIni();
    close();
}

void TForm1::closeEvent(QCloseEvent *event) {
    // The close sequence: offer to save, write the settings. The window closes unless the user chose to save and
    // the vault was not saved: then it stays open with the vault as it was.
    CommitLopendeWijziging();
    if (!m_cmd->VraagBewaren(false)) {
        event->ignore();
        return;
    }
    // A copied password does not outlive the program on the clipboard (nor in a clipboard manager that takes over
    // the clipboard at exit).
    m_wisser.clearNow();
    Timer3->stop();
    m_countdownTimer->stop();
    SchrijfIni();
    verwijderSf();
    m_diag.Log("CloseQuery", "Closed.");
    event->accept();
}

} // namespace rv
