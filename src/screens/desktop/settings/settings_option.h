/*
 * Declares a full-width option button row that holds an optional leading widget, a title, an
 * optional subtitle and a check mark, tinted blue or purple. A caller sets its texts and leading
 * content, marks it current, then restyles it from the shell colours.
 */
#pragma once
#include <QAbstractButton>

struct ShellColors;

class AppContext;
class QLabel;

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
    void restyle(const ShellColors &colors);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int titleHeight_(int least) const;
    int subtitleHeight_() const;

    AppContext *context_;
    Tint tint_;
    // Drives the check mark's visibility and the tinted fill of the row.
    bool current_ = false;
    QString modeIcon_;
    QWidget *leading_ = nullptr;
    QLabel *icon_ = nullptr;
    QLabel *title_;
    QLabel *subtitle_;
    QLabel *check_;
};
