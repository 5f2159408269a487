#pragma once
// Page 4: interface language, theme mode, colour theme and three facts about the program.
// A click on an option is the change; the window restyles or retranslates at once.
#include <QAbstractButton>
#include <QList>
#include <QWidget>

class AppContext;
class CardFrame;
class QLabel;
class QVariantAnimation;

// The painted or striped flag of a language code, 36 x 24.
class LanguageFlag : public QWidget {
public:
    explicit LanguageFlag(const QString &code, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {36, 24}; }
    // Draws the flag into rect (used by the widget and by tests).
    static void paintFlag(QPainter &p, const QString &code, const QRectF &rect);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString code_;
};

// A full-width option row (language or theme mode) with a check mark when it is the current one.
class SettingsOption : public QAbstractButton {
    Q_OBJECT
public:
    enum class Tint { Blue, Purple };
    SettingsOption(AppContext *context, Tint tint, QWidget *parent = nullptr);
    void setCurrent(bool current);
    bool isCurrent() const { return current_; }
    void setLeading(QWidget *leading);
    void setTexts(const QString &title, const QString &subtitle = QString());
    void setModeIcon(const QString &iconName);
    void restyle();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    AppContext *context_;
    Tint tint_;
    bool current_ = false;
    QString modeIcon_;
    QWidget *leading_ = nullptr;
    QLabel *icon_ = nullptr;
    QLabel *title_;
    QLabel *subtitle_;
    QLabel *check_;
};

// A 48 x 48 colour swatch; the current one has a white ring, a glow and a check (animated 200 ms).
class ColorCircle : public QAbstractButton {
    Q_OBJECT
public:
    ColorCircle(const QString &name, const QColor &color, QWidget *parent = nullptr);
    QString name() const { return name_; }
    QColor color() const { return color_; }
    void setCurrent(bool current, bool animate = true);
    bool isCurrent() const { return current_; }
    QSize sizeHint() const override { return {64, 64}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString name_;
    QColor color_;
    bool current_ = false;
    double look_ = 0.0;  // 0 plain, 1 marked
    QVariantAnimation *anim_;
};

class SettingsDesktopScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarMs = 2000;

    explicit SettingsDesktopScreen(AppContext *context, QWidget *parent = nullptr);

    // The platform the About card names: "Linux Desktop" or "Windows Desktop".
    static QString platformName();

    void retranslate();
    void restyle();
    // Marks the current language, mode and colour from the providers.
    void refresh();

private:
    struct Section {
        CardFrame *card;
        QLabel *icon;
        QLabel *title;
        QLabel *subtitle;
        QString iconName;
    };
    Section addSection_(QLayout *column, const QString &iconName, const QString &objectName);
    void pickLanguage_(const QString &code);
    void pickMode_(int mode);
    void pickColor_(const QString &name);
    void showError_(const QString &message);

    AppContext *context_;
    QLabel *headerIcon_;
    QLabel *headerTitle_;
    QList<Section> sections_;
    QList<SettingsOption *> languageOptions_;
    QStringList languageCodes_;
    QList<SettingsOption *> modeOptions_;
    QList<ColorCircle *> circles_;
    QList<QLabel *> aboutLabels_;
    QList<QLabel *> aboutValues_;
    QList<QWidget *> aboutDividers_;
};
