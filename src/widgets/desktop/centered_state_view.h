#pragma once
// The centred empty and error states of the catalogue pages: a large icon, an optional bold title,
// a message and an optional button. The error state's texts are fixed ("Error: " + the error's
// text, "Retry"), the same in every language.
#include <QColor>
#include <QWidget>

class QLabel;
class QPushButton;
struct ShellColors;

class CenteredStateView : public QWidget {
    Q_OBJECT
public:
    explicit CenteredStateView(QWidget *parent = nullptr);

    // A large red error icon, "Error: " + errorText, and a "Retry" button.
    void showError(const QString &errorText);
    // A large grey icon, a bold title and a grey hint (either may be empty), and a filled button
    // with an icon when buttonText is not empty.
    void showEmpty(const QString &iconName, const QString &title, const QString &hint,
                   const QString &buttonIcon = QString(), const QString &buttonText = QString());
    // An outlined button before the empty state's button (the next showEmpty or showError hides
    // it again); empty text hides it.
    void setSecondaryButton(const QString &icon, const QString &text);
    // The empty state's icon size (96 unless set).
    void setEmptyIconSize(int size);
    // Colours follow the theme: call again after a theme change.
    void setColors(const ShellColors &colors);

    bool isError() const { return error_; }
    QLabel *titleLabel() const { return title_; }
    QLabel *messageLabel() const { return message_; }
    QPushButton *button() const { return button_; }
    QPushButton *secondaryButton() const { return secondary_; }

signals:
    // The button (Retry, or the empty state's action) was pressed.
    void buttonClicked();
    void secondaryButtonClicked();

private:
    void restyle_();

    QLabel *icon_;
    QLabel *title_;
    QLabel *message_;
    QPushButton *button_;
    QPushButton *secondary_;
    bool error_ = false;
    int emptyIconSize_ = 96;
    QString iconName_;
    QString buttonIcon_;
    QString secondaryIcon_;
    QColor grey_{0x75, 0x75, 0x75};
    QColor red_{0xF4, 0x43, 0x36};
    QColor onPrimary_{Qt::white};
    QColor primary_{0x41, 0x5F, 0x91};
};
