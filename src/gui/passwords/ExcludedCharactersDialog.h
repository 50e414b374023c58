#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

namespace rv {

// The special characters of an item in two lists: allowed on the left, excluded on the right, moved between them by
// four buttons. The dialog is made anew for every use.
class ExcludedCharactersDialog : public QDialog {
    Q_OBJECT
public:
    ExcludedCharactersDialog(int language, const QString &excluded, QWidget *parent = nullptr);

    // The characters of the right list in its order.
    QString excluded() const;

private:
    // Moves the selected (or all) entries of from to the end of to, walking from the last entry to the first.
    static void move(QListWidget *from, QListWidget *to, bool all);

    QListWidget *m_allowedList;
    QListWidget *m_excludedList;
    QPushButton *m_moveRightButton;
    QPushButton *m_moveAllRightButton;
    QPushButton *m_moveLeftButton;
    QPushButton *m_moveAllLeftButton;
};

// Shows the dialog for excluded: the new exclusion after OK, excluded unchanged after a cancel or a close. Only
// special characters can be in the result: others in excluded are dropped on OK.
QString chooseExcludedCharacters(QWidget *parent, int language, const QString &excluded);

} // namespace rv
