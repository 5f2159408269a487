#pragma once
// Whether the desktop prefers a dark look, for the theme mode "system" (Qt 6.4 cannot tell).
// Linux: the freedesktop settings portal (org.freedesktop.appearance color-scheme), followed
// live through its SettingChanged signal. Windows: the personalisation value AppsUseLightTheme.
// Otherwise, and when neither answers, the lightness of the platform palette's window colour.
//
// Create it before the application sets its own palette: the fallback samples the palette the
// platform gave the application at that moment.
#include <QDBusVariant>
#include <QObject>
#include <QPalette>
#include <QVariant>
#include <optional>

class SystemTheme : public QObject {
    Q_OBJECT
public:
    // portalTimeoutMs bounds the one blocking portal call at construction.
    explicit SystemTheme(QObject *parent = nullptr, int portalTimeoutMs = 300);

    bool isDark() const { return m_dark; }

    // The portal's color-scheme value (1 prefer dark, 2 prefer light, 0 no preference), also
    // when wrapped in QDBusVariants as Read returns it; nullopt when it states no preference.
    static std::optional<bool> darkFromPortalValue(const QVariant &value);
    // A palette is dark when its window colour is darker than its window text.
    static bool isDarkPalette(const QPalette &palette);

signals:
    // The desktop switched between light and dark.
    void changed(bool dark);

protected:
    // Windows announces a changed personalisation as a theme change of the windows.
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onPortalSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

private:
    void setDark_(bool dark);
    std::optional<bool> readPortal_(int timeoutMs) const;
    static std::optional<bool> readWindowsRegistry_();

    bool m_paletteDark = false;
    bool m_dark = false;
};
