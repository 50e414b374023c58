#pragma once

#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace rv {

// The detail panel (itemEditor) of the main window: the fields of the selected item on two pages. Only controls and
// their placement live here; the main window fills the fields and handles their events.
class ItemEditor : public QWidget {
    Q_OBJECT
public:
    explicit ItemEditor(QWidget *parent = nullptr);

    // Where the expiry controls and the notes stand for a panel height H: below 458 both on the second page; from
    // 458 the expiry controls on the first page and the notes on the second; from 620 both on the first page and
    // the second tab hidden.
    enum class Layout { AllOnSecondPage, DateOnFirstPage, AllOnFirstPage };
    static Layout placementFor(int H);
    void relayout(int H);
    Layout placement() const { return m_placement; }

    QTabWidget *pages;
    QWidget *firstPage;
    QWidget *secondPage;
    QLabel *urlLabel;
    QLineEdit *urlField;
    QToolButton *copyUrlButton;
    QLabel *userNameLabel;
    QLineEdit *userNameField;
    QToolButton *copyUserNameButton;
    QLabel *passwordLabel;
    QLineEdit *passwordField;
    QToolButton *copyPasswordButton;
    QToolButton *showPasswordButton;
    QLabel *excludedCharactersLabel;
    QLineEdit *excludedCharactersField;
    QToolButton *excludedCharactersButton;
    QLabel *extraLabel;
    QLineEdit *extraField;
    QToolButton *copyExtraButton;
    QLabel *loginSequenceLabel;
    QPlainTextEdit *loginSequenceEdit;
    QLabel *expiryCaption;
    QLabel *expiryDateLabel;
    QToolButton *chooseDateButton;
    QToolButton *deleteDateButton;
    QLabel *notesLabel;
    QPlainTextEdit *notesEdit;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_expiryBlock;
    QWidget *m_notesBlock;
    QVBoxLayout *m_firstPageLayout;
    QVBoxLayout *m_secondPageLayout;
    Layout m_placement = Layout::AllOnSecondPage;
    bool m_placed = false;
};

} // namespace rv
