/*
 * Starts the Qt application under its name and organisation, shows the main window and runs its
 * event loop.
 */
#include "app/widgets/MainWindow.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rudavadu"));
    QApplication::setOrganizationName(QStringLiteral("Devozod"));
    rv::TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}
