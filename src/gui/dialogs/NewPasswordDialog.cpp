#include "gui/dialogs/NewPasswordDialog.h"

#include "gui/UiText.h"
#include "gui/dialogs/InputFields.h"
#include "gui/dialogs/MessageBoxes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace rv {

TfrmWachtwoord::TfrmWachtwoord(QWidget *parent, int VTaal, TInvoerHulp hulp)
    : QDialog(parent), m_VTaal(VTaal), m_lblWachtwoord1(new QLabel(this)), m_lblWachtwoord2(new QLabel(this)),
      m_edtWachtwoord1(new QLineEdit(this)), m_edtWachtwoord2(new QLineEdit(this)), m_btnOK(new QPushButton(this)),
      m_btnCancel(new QPushButton(this)), m_velden(new TInvoerVelden(this)) {
    m_edtWachtwoord1->setObjectName(QStringLiteral("edtWachtwoord1"));
    m_edtWachtwoord2->setObjectName(QStringLiteral("edtWachtwoord2"));
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QLineEdit *edt : {m_edtWachtwoord1, m_edtWachtwoord2}) {
        edt->setEchoMode(QLineEdit::Password);
        edt->setMinimumWidth(260);
    }
    m_lblWachtwoord1->setBuddy(m_edtWachtwoord1);
    m_lblWachtwoord2->setBuddy(m_edtWachtwoord2);
    m_btnOK->setDefault(true);

    m_velden->setHulp(std::move(hulp));
    const auto masker = [] { return true; };
    m_velden->volg(
        m_edtWachtwoord1, [this] { return UiTekst(m_VTaal, 2755) + m_lblWachtwoord1->text(); }, masker, true);
    m_velden->volg(
        m_edtWachtwoord2, [this] { return UiTekst(m_VTaal, 2755) + m_lblWachtwoord2->text(); }, masker, true);
    m_KSpeedButton1 = m_velden->voegOogToe(m_edtWachtwoord1);

    auto *knoppen = new QHBoxLayout;
    knoppen->addStretch();
    knoppen->addWidget(m_btnOK);
    knoppen->addWidget(m_btnCancel);
    auto *vak = new QVBoxLayout(this);
    vak->setSizeConstraint(QLayout::SetFixedSize);
    vak->addWidget(m_lblWachtwoord1);
    vak->addWidget(m_edtWachtwoord1);
    vak->addSpacing(6);
    vak->addWidget(m_lblWachtwoord2);
    vak->addWidget(m_edtWachtwoord2);
    vak->addSpacing(6);
    vak->addLayout(knoppen);
    setTabOrder(m_edtWachtwoord1, m_edtWachtwoord2);
    setTabOrder(m_edtWachtwoord2, m_btnOK);
    setTabOrder(m_btnOK, m_btnCancel);

    connect(m_btnOK, &QPushButton::clicked, this, &TfrmWachtwoord::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateTaal(VTaal);
}

void TfrmWachtwoord::UpdateTaal(int VTaal) {
    m_VTaal = VTaal;
    setWindowTitle(UiTekst(VTaal, 700));
    m_lblWachtwoord1->setText(UiTekst(VTaal, 710));
    m_lblWachtwoord2->setText(UiTekst(VTaal, 720));
    m_btnOK->setText(UiTekst(VTaal, 2120));
    m_btnCancel->setText(UiTekst(VTaal, 2130));
}

Secret TfrmWachtwoord::Vraag() {
    Secret wachtwoord;
    if (exec() == QDialog::Accepted) wachtwoord = Secret(m_edtWachtwoord1->text().toStdString());
    Leeg();
    return wachtwoord;
}

void TfrmWachtwoord::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // A window system's show (after minimising) is no new opening.
    if (event->spontaneous()) return;
    Leeg();
    m_velden->geopend(m_edtWachtwoord1);
}

void TfrmWachtwoord::btnOKClick() {
    const QString wachtwoord = m_edtWachtwoord1->text();
    int fout = 0;
    if (wachtwoord != m_edtWachtwoord2->text())
        fout = 991;
    else if (wachtwoord.toUcs4().size() < 4) // characters, not UTF-16 units
        fout = 990;
    if (fout == 0) {
        accept();
        return;
    }
    ToonBericht(this, UiTekst(m_VTaal, fout));
    Leeg();
    m_edtWachtwoord1->setFocus();
}

// setText, unlike clear(), also drops the undo history.
void TfrmWachtwoord::Leeg() {
    m_edtWachtwoord1->setText(QString());
    m_edtWachtwoord2->setText(QString());
}

} // namespace rv
