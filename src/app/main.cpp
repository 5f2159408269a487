#include <QApplication>
#include <QMainWindow>

#include "utils/implementation_settings.h"

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QString::fromLatin1(ImplementationSettings::kOrganizationName));
    QApplication::setApplicationName(QString::fromLatin1(ImplementationSettings::kApplicationName));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Kelmora Desktop"));
    window.resize(1280, 800);
    window.setMinimumSize(1024, 768);
    window.show();
    return app.exec();
}
