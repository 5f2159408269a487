#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QDirIterator>
#include <QIcon>
#include <ctime>
#include <exception>

#include "app/desktop_app.h"
#include "app/single_instance.h"
#include "database/data_folder.h"
#include "l10n/app_localizations.h"
#include "providers/finds_provider_release.h"
#include "providers/preferences_store.h"
#include "utils/icon_font.h"
#include "utils/image_decode.h"
#include "utils/implementation_settings.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/dialogs.h"

namespace {

// Another program holds the data folder and could not be asked to show its window: say so in
// the interface's language and end once the message is closed.
int sayAlreadyRunning(QApplication &app, PreferencesStore &prefs) {
    AppContext context(&prefs);
    context.themeProvider();
    context.localeProvider();
    context.applyTheme();
    context.applyLanguage();
    const QString text = context.l10n().appAlreadyRunning();
    qWarning().noquote() << text;
    QDialog *dialog = messageDialog(nullptr, QStringLiteral("alreadyRunningDialog"), QStringLiteral("Kelmora Desktop"), text);
    QObject::connect(dialog, &QDialog::finished, &app, &QCoreApplication::quit);
    dialog->open();
    app.exec();
    return 1;
}

// The icon the desktop entry names, for the window, its taskbar entry and the dialogs. Wayland
// compositors take the icon from the desktop entry the file name names.
void setApplicationIcon() {
    QIcon icon;
    QDirIterator files(QStringLiteral(":/app-icon"), {QStringLiteral("*.png")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        icon.addFile(files.next());
    if (icon.isNull())
        qWarning("the application icon is missing from the resources");
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(ImplementationSettings::kApplicationId));
}

}  // namespace

int main(int argc, char *argv[]) {
    CatalogueRelease::limitAllocatorArenas();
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
    setApplicationIcon();
    try {
        // Two programs over one catalogue would each keep stale lists of the other's changes,
        // and a restore in one would drop the other's later edits.
        SingleInstance instance(DataFolder::path());
        if (!instance.acquire()) {
            if (instance.activateRunning())
                return 0;
            if (!registerAppFonts())
                qWarning("some fonts could not be loaded; using the system fonts");
            SettingsPreferencesStore prefs;
            return sayAlreadyRunning(app, prefs);
        }
        if (!registerAppFonts())
            qWarning("some fonts could not be loaded; using the system fonts");
        SettingsPreferencesStore prefs;
        DesktopApp desktop(&prefs);
        instance.listen([&desktop] { desktop.bringToFront(); });
        desktop.show();
        return app.exec();
    } catch (const std::exception &e) {
        qCritical("Kelmora Desktop could not start: %s", e.what());
        return 1;
    }
}
