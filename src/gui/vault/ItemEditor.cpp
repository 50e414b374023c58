#include "gui/vault/ItemEditor.h"

#include "gui/vault/PasswordField.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace rv {

namespace {

template <typename T> T *maak(QWidget *ouder, const char *naam) {
    auto *w = new T(ouder);
    w->setObjectName(QString::fromLatin1(naam));
    return w;
}

QToolButton *knop(QWidget *ouder, const char *naam, const QString &tekst) {
    auto *b = maak<QToolButton>(ouder, naam);
    b->setText(tekst);
    b->setFocusPolicy(Qt::NoFocus); // a click must not take the focus from the field being edited
    return b;
}

} // namespace

TDetailPaneel::TDetailPaneel(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Panel3"));
    PageControl1 = maak<QTabWidget>(this, "PageControl1");
    TabSheet1 = maak<QWidget>(this, "TabSheet1");
    TabSheet2 = maak<QWidget>(this, "TabSheet2");
    PageControl1->addTab(TabSheet1, QString());
    PageControl1->addTab(TabSheet2, QString());
    auto *buiten = new QVBoxLayout(this);
    buiten->setContentsMargins(0, 0, 0, 0);
    buiten->addWidget(PageControl1);

    auto *velden = new QGridLayout;
    int rij = 0;
    const auto regel = [&](QLabel *label, QWidget *veld, std::initializer_list<QWidget *> knoppen) {
        velden->addWidget(label, rij++, 0, 1, 2);
        velden->addWidget(veld, rij, 0);
        auto *rechts = new QHBoxLayout;
        rechts->setSpacing(2);
        for (QWidget *k : knoppen)
            rechts->addWidget(k);
        rechts->addStretch();
        velden->addLayout(rechts, rij++, 1);
    };
    lblURL = maak<QLabel>(TabSheet1, "lblURL");
    edtURL = maak<QLineEdit>(TabSheet1, "edtURL");
    btnURLClipboard = knop(TabSheet1, "btnURLClipboard", QStringLiteral("C"));
    regel(lblURL, edtURL, {btnURLClipboard});
    lblGebruikersnaam = maak<QLabel>(TabSheet1, "lblGebruikersnaam");
    edtGebruikersnaam = maak<QLineEdit>(TabSheet1, "edtGebruikersnaam");
    btnGebruikersnaamClipboard = knop(TabSheet1, "btnGebruikersnaamClipboard", QStringLiteral("C"));
    regel(lblGebruikersnaam, edtGebruikersnaam, {btnGebruikersnaamClipboard});
    lblWachtwoord = maak<QLabel>(TabSheet1, "lblWachtwoord");
    edtWachtwoord = maak<PasswordField>(TabSheet1, "edtWachtwoord");
    btnWachtwoordClipboard = knop(TabSheet1, "btnWachtwoordClipboard", QStringLiteral("C"));
    tbtPasswordChar = knop(TabSheet1, "tbtPasswordChar", QStringLiteral("..."));
    tbtPasswordChar->setCheckable(true);
    tbtPasswordChar->setChecked(true);
    regel(lblWachtwoord, edtWachtwoord, {btnWachtwoordClipboard, tbtPasswordChar});
    lblUitgezonderdeTekens = maak<QLabel>(TabSheet1, "lblUitgezonderdeTekens");
    edtUitgezonderdeTekens = maak<QLineEdit>(TabSheet1, "edtUitgezonderdeTekens");
    edtUitgezonderdeTekens->setReadOnly(true);
    btnTekens = knop(TabSheet1, "btnTekens", QStringLiteral("T"));
    regel(lblUitgezonderdeTekens, edtUitgezonderdeTekens, {btnTekens});
    lblExtra = maak<QLabel>(TabSheet1, "lblExtra");
    lblExtra->setText(QStringLiteral("Extra"));
    edtExtra = maak<QLineEdit>(TabSheet1, "edtExtra");
    btnExtraClipboard = knop(TabSheet1, "btnExtraClipboard", QStringLiteral("C"));
    regel(lblExtra, edtExtra, {btnExtraClipboard});
    lblLoginSequence = maak<QLabel>(TabSheet1, "lblLoginSequence");
    lblLoginSequence->setText(QStringLiteral("Login sequence"));
    memLoginSequence = maak<QPlainTextEdit>(TabSheet1, "memLoginSequence");
    memLoginSequence->setReadOnly(true);
    memLoginSequence->setLineWrapMode(QPlainTextEdit::NoWrap);
    memLoginSequence->setMaximumHeight(90);
    regel(lblLoginSequence, memLoginSequence, {});
    velden->setColumnStretch(0, 1);

    m_datumBlok = new QWidget(this);
    auto *datum = new QHBoxLayout(m_datumBlok);
    datum->setContentsMargins(0, 0, 0, 0);
    lblDatumLabel = maak<QLabel>(m_datumBlok, "lblDatumLabel");
    lblDatum = maak<QLabel>(m_datumBlok, "lblDatum");
    btnDeleteDate = knop(m_datumBlok, "btnDeleteDate", QString());
    btnDeleteDate->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    btnKiesDatum = knop(m_datumBlok, "btnKiesDatum", QString());
    btnKiesDatum->setToolButtonStyle(Qt::ToolButtonTextOnly);
    datum->addWidget(lblDatumLabel);
    datum->addWidget(lblDatum);
    datum->addStretch();
    datum->addWidget(btnDeleteDate);
    datum->addWidget(btnKiesDatum);

    m_notitieBlok = new QWidget(this);
    auto *notities = new QVBoxLayout(m_notitieBlok);
    notities->setContentsMargins(0, 0, 0, 0);
    lblNotities = maak<QLabel>(m_notitieBlok, "lblNotities");
    memNotities = maak<QPlainTextEdit>(m_notitieBlok, "memNotities");
    memNotities->setLineWrapMode(QPlainTextEdit::NoWrap);
    notities->addWidget(lblNotities);
    notities->addWidget(memNotities, 1);

    m_pagina1 = new QVBoxLayout(TabSheet1);
    m_pagina1->addLayout(velden);
    m_pagina2 = new QVBoxLayout(TabSheet2);
    Panel3Resize(height());
}

TDetailPaneel::TPlaatsing TDetailPaneel::PlaatsingVoor(int H) {
    if (H >= 620) return TPlaatsing::AllesOpPagina1;
    if (H >= 458) return TPlaatsing::DatumOpPagina1;
    return TPlaatsing::AllesOpPagina2;
}

void TDetailPaneel::Panel3Resize(int H) {
    const TPlaatsing p = PlaatsingVoor(H);
    if (m_geplaatst && p == m_plaatsing) return;
    m_geplaatst = true;
    m_plaatsing = p;
    m_pagina1->removeWidget(m_datumBlok);
    m_pagina1->removeWidget(m_notitieBlok);
    m_pagina2->removeWidget(m_datumBlok);
    m_pagina2->removeWidget(m_notitieBlok);
    while (m_pagina1->count() > 1)
        delete m_pagina1->takeAt(1); // stretches
    while (m_pagina2->count() > 0)
        delete m_pagina2->takeAt(0);

    QVBoxLayout *datumOp = p == TPlaatsing::AllesOpPagina2 ? m_pagina2 : m_pagina1;
    QVBoxLayout *notitiesOp = p == TPlaatsing::AllesOpPagina1 ? m_pagina1 : m_pagina2;
    m_datumBlok->setParent(datumOp == m_pagina1 ? TabSheet1 : TabSheet2);
    m_notitieBlok->setParent(notitiesOp == m_pagina1 ? TabSheet1 : TabSheet2);
    datumOp->addWidget(m_datumBlok);
    notitiesOp->addWidget(m_notitieBlok, 1);
    if (notitiesOp != m_pagina1) m_pagina1->addStretch();
    if (m_pagina2->count() > 0 && notitiesOp != m_pagina2) m_pagina2->addStretch();
    m_datumBlok->show();
    m_notitieBlok->show();
    PageControl1->setTabVisible(1, p != TPlaatsing::AllesOpPagina1);
}

void TDetailPaneel::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    Panel3Resize(event->size().height());
}

} // namespace rv
