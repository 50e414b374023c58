#include "gui/dialogs/DialogFrame.h"

#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>

namespace rv {

namespace {

// Room beside a title for the window manager's close box, icon and margins.
constexpr int TitleFrameRoom = 120;

// Places the dialog when it opens: after its own show handling has fixed its size.
class DialogPlacer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *object, QEvent *event) override {
        auto *dialog = qobject_cast<QDialog *>(object);
        if (!dialog || event->type() != QEvent::Show || m_busy) return false;
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) fitTitle(box);
        // The dialog's own show handling first (a message box sets its size there), then the place.
        m_busy = true;
        const bool handled = object->event(event); // QObject::event is public, and virtual
        m_busy = false;
        centre(dialog);
        return handled;
    }

private:
    static void fitTitle(QMessageBox *box) {
        QFont font = box->font();
        font.setBold(true); // title bars mostly set their title in bold
        const int needed = QFontMetrics(font).horizontalAdvance(box->windowTitle()) + TitleFrameRoom;
        auto *grid = qobject_cast<QGridLayout *>(box->layout());
        if (!grid || grid->sizeHint().width() >= needed) return;
        // A message box sizes itself from its layout: an empty item as wide as the title widens it.
        grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
        box->setMinimumWidth(needed);
    }

    static void centre(QDialog *dialog) {
        if (dialog->testAttribute(Qt::WA_Moved)) return; // placed on purpose
        const QWidget *owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        QRect area;
        if (owner && owner->isVisible() && !owner->isMinimized())
            area = owner->frameGeometry();
        else if (const QScreen *screen = dialog->screen())
            area = screen->availableGeometry();
        if (!area.isValid()) return;
        QRect frame = dialog->frameGeometry();
        frame.moveCenter(area.center());
        // Never beyond the screen's edges.
        if (const QScreen *screen = dialog->screen()) {
            const QRect available = screen->availableGeometry();
            frame.moveLeft(std::max(available.left(), std::min(frame.left(), available.right() - frame.width())));
            frame.moveTop(std::max(available.top(), std::min(frame.top(), available.bottom() - frame.height())));
        }
        dialog->move(frame.topLeft());
        dialog->setAttribute(Qt::WA_Moved, false); // centred again at the next opening
    }

    bool m_busy = false;
};

} // namespace

void frameDialog(QDialog *dialog) {
    Qt::WindowFlags flags = dialog->windowFlags();
    flags &= ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint);
    flags |= Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
             Qt::WindowCloseButtonHint;
    dialog->setWindowFlags(flags);
    static const char *const Framed = "rvFramed";
    if (dialog->property(Framed).toBool()) return;
    dialog->setProperty(Framed, true);
    dialog->installEventFilter(new DialogPlacer(dialog));
}

} // namespace rv
