#include "screens/desktop/find_editor/saving_button.h"

#include <QPixmap>

#include "widgets/desktop/spinner.h"
#include "widgets/desktop/widget_helpers.h"

namespace {
constexpr int kIconSide = 20;
constexpr int kIconGap = 4;      // the style's gap between a button's icon and its text
constexpr int kSpinnerGap = 8;   // more room between the spinner and the saving text
}  // namespace

SavingButton::SavingButton(QWidget *parent) : QPushButton(parent) {
    // The style sheet's min-height would win over a fixed height: the height is set there too
    // (contents plus the variant's padding, or its focus border and padding).
    setStyleSheet(QStringLiteral("QPushButton{min-height:%1px;max-height:%1px;border-radius:%2px;}")
                      .arg(kHeight - 20)
                      .arg(kHeight / 2));
    setIconSize(QSize(kIconSide, kIconSide));
    setCursor(Qt::PointingHandCursor);
    setVariant(this, "filled");
    spinner_ = new Spinner(this, kIconSide);
    spinner_->setObjectName(QStringLiteral("saveButtonSpinner"));
    QPalette pal = spinner_->palette();
    pal.setColor(QPalette::Highlight, Qt::white);
    spinner_->setPalette(pal);
    spinner_->hide();
}

void SavingButton::setTexts(const QString &save, const QString &saving) {
    saveText_ = save;
    savingText_ = saving;
    refresh_();
}

void SavingButton::setSaveIcon(const QIcon &icon) {
    saveIcon_ = icon;
    refresh_();
}

void SavingButton::setSaving(bool saving) {
    saving_ = saving;
    refresh_();
}

void SavingButton::refresh_() {
    setEnabled(!saving_);
    setText(saving_ ? savingText_ : saveText_);
    setAccessibleName(text());
    if (saving_) {
        // An empty icon of the same size keeps the text where the spinner leaves room for it.
        QPixmap blank(kIconSide + kSpinnerGap, kIconSide);
        blank.fill(Qt::transparent);
        setIconSize(blank.size());
        setIcon(QIcon(blank));
    } else {
        setIconSize(QSize(kIconSide, kIconSide));
        setIcon(saveIcon_);
    }
    spinner_->setVisible(saving_);
    placeSpinner_();
}

void SavingButton::resizeEvent(QResizeEvent *event) {
    QPushButton::resizeEvent(event);
    placeSpinner_();
}

void SavingButton::placeSpinner_() {
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int left = (width() - (iconSize().width() + kIconGap + textWidth)) / 2;
    spinner_->move(std::max(0, left), (height() - kIconSide) / 2);
}
