#pragma once
// Page 4: interface language, theme mode, colour theme and three facts about the program.
// A click on an option is the change; the window restyles or retranslates at once.
#include <QAbstractButton>
#include <QList>
#include <QWidget>

class AppContext;
class HeadedCard;
class QLabel;
class QVariantAnimation;

class ColorCircle;
class SettingsOption;

class SettingsDesktopScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarMs = 2000;

    explicit SettingsDesktopScreen(AppContext *context, QWidget *parent = nullptr);

    // The platform the About card names: "Linux Desktop" or "Windows Desktop".
    static QString platformName();

    // Marks the current language, mode and colour from the providers.
    void refresh();

private:
    void retranslate();
    void keepFocusInView_();
    void restyle();
    HeadedCard *addSection_(QLayout *column, const QString &iconName, const QString &objectName);
    void pickLanguage_(const QString &code);
    void pickMode_(int mode);
    void pickColor_(const QString &name);
    void showError_(const QString &message);

    AppContext *context_;
    QLabel *headerIcon_;
    QLabel *headerTitle_;
    QList<HeadedCard *> sections_;
    QList<SettingsOption *> languageOptions_;
    QStringList languageCodes_;
    QList<SettingsOption *> modeOptions_;
    QList<ColorCircle *> circles_;
    QList<QLabel *> aboutLabels_;
    QList<QLabel *> aboutValues_;
    QList<QWidget *> aboutDividers_;
};

