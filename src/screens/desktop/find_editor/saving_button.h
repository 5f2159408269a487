#pragma once
// The full-width save button at the end of the form: save icon and text, or, while a save runs,
// disabled with a small white spinner before the saving text.
#include <QIcon>
#include <QPushButton>

class Spinner;

class SavingButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 50;

    explicit SavingButton(QWidget *parent = nullptr);
    void setTexts(const QString &save, const QString &saving);
    void setSaveIcon(const QIcon &icon);
    void setSaving(bool saving);
    bool isSaving() const { return saving_; }
    Spinner *spinner() const { return spinner_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh_();
    void placeSpinner_();

    Spinner *spinner_;
    QIcon saveIcon_;
    QString saveText_;
    QString savingText_;
    bool saving_ = false;
};
