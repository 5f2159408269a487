#include <QApplication>
#include <ctime>
#include <exception>

#include "app/desktop_app.h"
#include "providers/preferences_store.h"
#include "utils/icon_font.h"
#include "utils/image_decode.h"
#include "utils/implementation_settings.h"

int main(int argc, char *argv[]) {
#ifndef Q_OS_WIN
    // Without TZ, glibc re-reads /etc/localtime on every local-time conversion, which makes
    // reading thousands of finds several times slower.
    if (qEnvironmentVariableIsEmpty("TZ")) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
#endif
    ImageDecode::raiseAllocationLimit();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QString::fromLatin1(ImplementationSettings::kOrganizationName));
    QApplication::setApplicationName(QString::fromLatin1(ImplementationSettings::kApplicationName));
    QApplication::setApplicationDisplayName(QStringLiteral("Kelmora Desktop"));
    if (!registerAppFonts())
        qWarning("some fonts could not be loaded; using the system fonts");
    try {
        SettingsPreferencesStore prefs;
        DesktopApp desktop(&prefs);
        desktop.show();
        return app.exec();
    } catch (const std::exception &e) {
        qCritical("Kelmora Desktop could not start: %s", e.what());
        return 1;
    }
}
