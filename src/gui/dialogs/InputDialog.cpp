#include "gui/dialogs/InputDialog.h"

#include "gui/UiText.h"
#include "gui/dialogs/InputFields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace rv {
namespace {

// The result text of a cancel.
constexpr QLatin1StringView kCancel("#CANCEL#");

} // namespace

TfrmInput::TfrmInput(QWidget *parent)
    : QDialog(parent), m_lblMsg(new QLabel(this)), m_edtInput(new QLineEdit(this)), m_btnOK(new QPushButton(this)),
      m_btnCancel(new QPushButton(this)), m_velden(new TInvoerVelden(this)) {
    m_lblMsg->setObjectName(QStringLiteral("lblMsg"));
    m_edtInput->setObjectName(QStringLiteral("edtInput"));
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_edtInput->setMinimumWidth(300);
    m_lblMsg->setBuddy(m_edtInput);
    m_btnOK->setDefault(true);

    m_velden->volg(
        m_edtInput, [this] { return UiTekst(m_VTaal, 2755) + m_Msg; }, [this] { return m_Msk; }, false);
    m_KSpeedButton1 = m_velden->voegOogToe(m_edtInput);

    auto *knoppen = new QHBoxLayout;
    knoppen->addStretch();
    knoppen->addWidget(m_btnOK);
    knoppen->addWidget(m_btnCancel);
    auto *vak = new QVBoxLayout(this);
    vak->setSizeConstraint(QLayout::SetFixedSize);
    vak->addWidget(m_lblMsg);
    vak->addWidget(m_edtInput);
    vak->addSpacing(6);
    vak->addLayout(knoppen);
    setTabOrder(m_edtInput, m_btnOK);
    setTabOrder(m_btnOK, m_btnCancel);

    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmInput::Vraag(int VTaal, const QString &Capt, const QString &Msg, bool Msk, QString &S,
                      const TInvoerHulp &hulp) {
    m_VTaal = VTaal;
    m_Msk = Msk;
    m_Msg = Msg;
    m_hulp = hulp;
    m_velden->setHulp(hulp);
    setWindowTitle(Capt);
    m_lblMsg->setText(Msg);
    m_btnOK->setText(UiTekst(VTaal, 730));
    m_btnCancel->setText(UiTekst(VTaal, 740));
    m_edtInput->setEchoMode(Msk ? QLineEdit::Password : QLineEdit::Normal);
    m_edtInput->setText(S);
    m_velden->werkOogBij();

    const QString uitkomst = exec() == QDialog::Accepted ? m_edtInput->text() : QString(kCancel);
    m_edtInput->setText(QString());
    if (uitkomst == kCancel) {
        S.clear();
        return false;
    }
    S = uitkomst;
    return true;
}

void TfrmInput::debug(const char *Pr, const char *Msg) const {
    if (m_hulp.DebugGen) m_hulp.DebugGen(Pr, Msg);
}

void TfrmInput::accept() {
    debug("btnOkClick", "before Close");
    QDialog::accept();
    debug("btnOkClick", "after Close");
}

void TfrmInput::reject() {
    debug("btnCancelClick", "before Close");
    QDialog::reject();
    debug("btnCancelClick", "after Close");
}

void TfrmInput::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    m_velden->geopend(m_edtInput);
    m_edtInput->selectAll();
}

bool InputForm(QWidget *parent, int VTaal, const QString &Capt, const QString &Msg, bool Msk, QString &S,
               const TInvoerHulp &hulp) {
    static QPointer<TfrmInput> frmInput;
    QWidget *venster = parent ? parent->window() : nullptr;
    if (!venster || (frmInput && frmInput->isVisible())) {
        TfrmInput eigen(venster);
        return eigen.Vraag(VTaal, Capt, Msg, Msk, S, hulp);
    }
    if (!frmInput)
        frmInput = new TfrmInput(venster);
    else if (frmInput->parentWidget() != venster)
        frmInput->setParent(venster, frmInput->windowFlags());
    return frmInput->Vraag(VTaal, Capt, Msg, Msk, S, hulp);
}

} // namespace rv
