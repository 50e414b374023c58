#include "gui/dialogs/InputFields.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace rv {
namespace {

// The theme's eye, or a drawn one where the desktop has no icon theme.
QIcon OogIcoon(const QColor &kleur) {
    QPixmap beeld(32, 32);
    beeld.fill(Qt::transparent);
    QPainter p(&beeld);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kleur, 2.5));
    QPainterPath lid;
    lid.moveTo(2, 16);
    lid.quadTo(16, 3, 30, 16);
    lid.quadTo(16, 29, 2, 16);
    p.drawPath(lid);
    p.setBrush(kleur);
    p.drawEllipse(QPointF(16, 16), 5, 5);
    p.end();
    return QIcon::fromTheme(QStringLiteral("view-visible"), QIcon(beeld));
}

} // namespace

TInvoerVelden::TInvoerVelden(QObject *parent) : QObject(parent) {}

void TInvoerVelden::volg(QLineEdit *veld, std::function<QString()> caption, std::function<bool()> masker, bool legen) {
    m_velden.push_back(Veld{veld, std::move(caption), std::move(masker), legen});
    veld->installEventFilter(this);
}

QToolButton *TInvoerVelden::voegOogToe(QLineEdit *veld) {
    Veld *v = zoek(veld);
    auto *oog = new QToolButton(veld);
    oog->setObjectName(QStringLiteral("KSpeedButton1"));
    oog->setIcon(OogIcoon(veld->palette().color(QPalette::Text)));
    oog->setIconSize(QSize(16, 16));
    oog->setAutoRaise(true);
    oog->setFocusPolicy(Qt::NoFocus);
    oog->setCursor(Qt::ArrowCursor);
    oog->setToolTip(QStringLiteral("Toon wachtwoord"));
    oog->hide();

    auto *rand = new QHBoxLayout(veld);
    rand->setSizeConstraint(QLayout::SetNoConstraint);
    rand->setContentsMargins(0, 0, 1, 0);
    rand->addStretch();
    rand->addWidget(oog, 0, Qt::AlignVCenter);
    veld->setTextMargins(0, 0, oog->sizeHint().width(), 0);

    connect(oog, &QToolButton::pressed, this, [this, veld] {
        m_EyePressed = true;
        veld->setEchoMode(QLineEdit::Normal);
    });
    connect(oog, &QToolButton::released, this, [veld] {
        veld->setEchoMode(QLineEdit::Password);
        veld->setFocus();
    });
    connect(veld, &QLineEdit::textChanged, this, [v] { werkOogBij(*v); });
    v->oog = oog;
    return oog;
}

void TInvoerVelden::werkOogBij() {
    for (Veld &veld : m_velden)
        werkOogBij(veld);
}

void TInvoerVelden::werkOogBij(Veld &veld) {
    if (veld.oog) veld.oog->setVisible(!veld.edit->text().isEmpty() && veld.masker());
}

TInvoerVelden::Veld *TInvoerVelden::zoek(QObject *object) {
    for (Veld &veld : m_velden)
        if (veld.edit == object) return &veld;
    return nullptr;
}

bool TInvoerVelden::strikt() const {
    return m_hulp.GStealthMode && m_hulp.Keyboard && m_hulp.GStealthMode() == 2;
}

bool TInvoerVelden::eventFilter(QObject *object, QEvent *event) {
    Veld *veld = zoek(object);
    if (!veld) return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (veld->edit != m_actief) betreed(*veld);
        break;
    case QEvent::FocusOut: {
        // Losing the focus to another window (the keyboard, a message) is no leaving of the field.
        const Qt::FocusReason reden = static_cast<QFocusEvent *>(event)->reason();
        if (reden != Qt::ActiveWindowFocusReason && reden != Qt::PopupFocusReason && m_actief == veld->edit)
            m_actief = nullptr;
        break;
    }
    case QEvent::MouseButtonRelease:
        if (veld->oog) m_EyePressed = false;
        if (veld->SimMouseUp) {
            // The click that entered the field has placed the caret by now; select the whole text again after it.
            veld->SimMouseUp = false;
            QTimer::singleShot(0, veld->edit, &QLineEdit::selectAll);
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (m_hulp.Keyboard) {
            dubbelklik(*veld);
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void TInvoerVelden::geopend(QLineEdit *veld) {
    m_EyePressed = false;
    veld->setFocus();
    betreed(*zoek(veld));
}

void TInvoerVelden::betreed(Veld &veld) {
    m_actief = veld.edit;
    if (!strikt()) return;
    // After the focus change is complete, not inside it: the keyboard is a modal window of its own. By then a press
    // on the eye, which gives its field the focus before the button sees the press, has set EyePressed.
    QTimer::singleShot(0, this, [this, edit = QPointer<QLineEdit>(veld.edit), heeftOog = veld.oog != nullptr] {
        if (edit && edit == m_actief && !(heeftOog && m_EyePressed)) binnenkomst(edit);
    });
}

void TInvoerVelden::binnenkomst(QLineEdit *edit) {
    Veld *veld = zoek(edit);
    if (veld->legen) edit->setText(QString());
    QString tekst = edit->text();
    const QPointer<QLineEdit> bewaakt(edit);
    const bool bevestigd = m_hulp.Keyboard(veld->caption(), tekst, veld->masker());
    if (!bewaakt) return;
    if (bevestigd) edit->setText(tekst);
    edit->selectAll();
    veld->SimMouseUp = true;
}

void TInvoerVelden::dubbelklik(Veld &veld) {
    QString tekst = veld.edit->text();
    const QPointer<QLineEdit> bewaakt(veld.edit);
    if (m_hulp.Keyboard(veld.caption(), tekst, veld.masker()) && bewaakt) {
        veld.edit->setText(tekst);
        veld.edit->end(false);
    }
}

} // namespace rv
