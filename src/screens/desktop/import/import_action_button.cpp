/*
 * Provides a push button that swaps its icon for a spinner while busy without moving its text.
 * setBusy stores the state and shows either a transparent blank icon under the spinner or the
 * stored idle icon; placeSpinner_ re-centres the spinner over the icon's spot after each busy
 * change and resize.
 */
#include "screens/desktop/import/import_action_button.h"

#include "widgets/desktop/label_helpers.h"

#include <QCheckBox>
#include <QDebug>
#include <QDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "database/app_database.h"
#include "database/data_folder.h"
#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "providers/finds_provider.h"
#include "providers/tracks_provider.h"
#include "services/gpx_service.h"
#include "services/photo_service.h"
#include "utils/errors.h"
#include "utils/icon_font.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/card_frame.h"
#include "widgets/desktop/file_dialogs.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/shell_icons.h"
#include "widgets/desktop/spinner.h"
#include "widgets/desktop/widget_helpers.h"

ImportActionButton::ImportActionButton(QWidget *parent) : QPushButton(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(44);
    setIconSize(QSize(20, 20));
    setFont(TypeScale::font(font(), 14, QFont::Medium));
    spinner_ = new Spinner(this, 18);
    spinner_->resize(18, 18);
    spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
    spinner_->hide();
}

// While busy the icon is only stored, and setBusy(false) shows it later.
void ImportActionButton::setIdleIcon(const QIcon &icon) {
    idleIcon_ = icon;
    if (!busy_)
        setIcon(icon);
}

void ImportActionButton::setBusy(bool busy) {
    busy_ = busy;
    // The spinner takes the icon's place; a blank icon of the same size keeps the text still.
    if (busy) {
        // The blank has the real icon's size, so the text keeps its place while the spinner draws
        // over the gap.
        QPixmap blank(iconSize());
        blank.fill(Qt::transparent);
        setIcon(QIcon(blank));
    } else {
        setIcon(idleIcon_);
    }
    spinner_->setVisible(busy);
    placeSpinner_();
}

void ImportActionButton::resizeEvent(QResizeEvent *event) {
    QPushButton::resizeEvent(event);
    placeSpinner_();
}

void ImportActionButton::placeSpinner_() {
    // Where the style draws the icon: left of the centred text.
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // Takes 8 px as the gap between icon and text. Example: width 200, text 60 and icon 20 give
    // content 88 and x 56; an 18 px spinner then sits at 57, and 13 down in a 44 px button.
    const int contentWidth = iconSize().width() + 8 + textWidth;
    // When the text is wider than the button, the spot is held 4 px from the left edge.
    const int x = qMax(4, (width() - contentWidth) / 2);
    spinner_->move(x + (iconSize().width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
}
