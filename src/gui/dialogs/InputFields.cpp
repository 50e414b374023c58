#include "gui/dialogs/InputFields.h"
#include "gui/UiText.h"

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
QIcon eyeIcon(const QColor &colour) {
    QPixmap image(32, 32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 2.5));
    QPainterPath lid;
    lid.moveTo(2, 16);
    lid.quadTo(16, 3, 30, 16);
    lid.quadTo(16, 29, 2, 16);
    p.drawPath(lid);
    p.setBrush(colour);
    p.drawEllipse(QPointF(16, 16), 5, 5);
    p.end();
    return QIcon::fromTheme(QStringLiteral("view-visible"), QIcon(image));
}

} // namespace

InputFields::InputFields(QObject *parent) : QObject(parent) {}

void InputFields::watch(QLineEdit *field, std::function<QString()> caption, std::function<bool()> isMasked,
                        bool clearOnEnter) {
    m_fields.push_back(Field{field, std::move(caption), std::move(isMasked), clearOnEnter});
    field->installEventFilter(this);
}

QToolButton *InputFields::addEyeButton(QLineEdit *field) {
    Field *v = fieldFor(field);
    auto *eyeButton = new QToolButton(field);
    eyeButton->setObjectName(QStringLiteral("eyeButton"));
    eyeButton->setIcon(eyeIcon(field->palette().color(QPalette::Text)));
    eyeButton->setIconSize(QSize(16, 16));
    eyeButton->setAutoRaise(true);
    eyeButton->setFocusPolicy(Qt::NoFocus);
    eyeButton->setCursor(Qt::ArrowCursor);
    eyeButton->setToolTip(uiText(C_NL, Text::ShowPasswordTip));
    eyeButton->setAccessibleName(eyeButton->toolTip());
    eyeButton->hide();

    auto *rand = new QHBoxLayout(field);
    rand->setSizeConstraint(QLayout::SetNoConstraint);
    rand->setContentsMargins(0, 0, 1, 0);
    rand->addStretch();
    rand->addWidget(eyeButton, 0, Qt::AlignVCenter);
    field->setTextMargins(0, 0, eyeButton->sizeHint().width(), 0);

    connect(eyeButton, &QToolButton::pressed, this, [this, field] {
        m_eyePressed = true;
        field->setEchoMode(QLineEdit::Normal);
    });
    connect(eyeButton, &QToolButton::released, this, [field] {
        field->setEchoMode(QLineEdit::Password);
        field->setFocus();
    });
    connect(field, &QLineEdit::textChanged, this, [v] { updateEyeButtons(*v); });
    v->eyeButton = eyeButton;
    return eyeButton;
}

void InputFields::updateEyeButtons() {
    for (Field &field : m_fields)
        updateEyeButtons(field);
}

void InputFields::updateEyeButtons(Field &field) {
    if (field.eyeButton) field.eyeButton->setVisible(!field.edit->text().isEmpty() && field.isMasked());
}

InputFields::Field *InputFields::fieldFor(QObject *object) {
    for (Field &field : m_fields)
        if (field.edit == object) return &field;
    return nullptr;
}

bool InputFields::strict() const {
    return m_hooks.stealthMode && m_hooks.Keyboard && m_hooks.stealthMode() == 2;
}

bool InputFields::eventFilter(QObject *object, QEvent *event) {
    Field *field = fieldFor(object);
    if (!field) return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (field->edit != m_active) enter(*field);
        break;
    case QEvent::PaletteChange:
        // The drawn eye in the text colour of the new palette (the desktop turned light or dark).
        if (field->eyeButton) field->eyeButton->setIcon(eyeIcon(field->edit->palette().color(QPalette::Text)));
        break;
    case QEvent::FocusOut: {
        // Losing the focus to another window (the keyboard, a message) is no leaving of the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && m_active == field->edit)
            m_active = nullptr;
        break;
    }
    case QEvent::MouseButtonRelease:
        if (field->eyeButton) m_eyePressed = false;
        if (field->selectAllOnRelease) {
            // The click that entered the field has placed the caret by now; select the whole text again after it.
            field->selectAllOnRelease = false;
            QTimer::singleShot(0, field->edit, &QLineEdit::selectAll);
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (m_hooks.Keyboard) {
            doubleClicked(*field);
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void InputFields::opened(QLineEdit *field) {
    m_eyePressed = false;
    field->setFocus();
    enter(*fieldFor(field));
}

void InputFields::enter(Field &field) {
    m_active = field.edit;
    if (!strict()) return;
    // After the focus change is complete, not inside it: the keyboard is a modal window of its own. By then a press
    // on the eye, which gives its field the focus before the button sees the press, has set eyePressed.
    QTimer::singleShot(0, this, [this, edit = QPointer<QLineEdit>(field.edit), hasEye = field.eyeButton != nullptr] {
        if (edit && edit == m_active && !(hasEye && m_eyePressed)) focusEntered(edit);
    });
}

void InputFields::focusEntered(QLineEdit *edit) {
    Field *field = fieldFor(edit);
    if (field->clearOnEnter) edit->setText(QString());
    QString text = edit->text();
    const QPointer<QLineEdit> guarded(edit);
    const bool confirmed = m_hooks.Keyboard(field->caption(), text, field->isMasked());
    if (!guarded) return;
    if (confirmed) edit->setText(text);
    edit->selectAll();
    field->selectAllOnRelease = true;
}

void InputFields::doubleClicked(Field &field) {
    QString text = field.edit->text();
    const QPointer<QLineEdit> guarded(field.edit);
    if (m_hooks.Keyboard(field.caption(), text, field.isMasked()) && guarded) {
        field.edit->setText(text);
        field.edit->end(false);
    }
}

} // namespace rv
