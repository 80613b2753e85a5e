// Korvel, the desktop program: sets the title and the help file, creates the eight
// windows, shows the main one and runs until Exit or the main window is closed.
#include "app/Forms.h"
#include "app/HelpPath.h"
#include "app/UnitUtama.h"
#include "app/Vcl.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>

#include <exception>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvel"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    vcl::Application& korvel = vcl::Application::instance();
    korvel.title = QStringLiteral("Korvel");
    try {
        korvel.helpFile = QFile::decodeName(QByteArray::fromStdString(korvel::help::helpPathAtStartup()));
        createForms();
    } catch (const std::exception& error) {
        // A start-up that fails ends the program after saying why.
        vcl::showMessage(QString::fromLocal8Bit(error.what()));
        return 1;
    }
    Form_Utama->show();
    return application.exec();
}
