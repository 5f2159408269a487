/*
 * Builds and runs the find editor page. The constructor stacks a title bar above a centred scroll
 * column of outlined fields, then retranslate and restyle fill in texts and colours, and they run
 * again on each language or theme change. The discovery date and the category are kept in
 * discoveryDate_ and selectedCategoryId_, which only the calendar dialog and the category field
 * change; every other value is read from its editor when saving. saveChanges runs validate_ and
 * either focuses the first error or enters the saving state. On the next event-loop turn,
 * writeFind_ writes changedFind_(), reports the outcome on the message bar and pops the page.
 */
#include "screens/desktop/find_editor/edit_find_desktop_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "screens/desktop/find_editor/category_field.h"
#include "screens/desktop/find_editor/discovery_date_dialog.h"
#include "screens/desktop/find_editor/edit_find_photos_section.h"
#include "screens/desktop/find_editor/find_form_rules.h"
#include "screens/desktop/find_editor/outlined_field.h"
#include "screens/desktop/find_editor/saving_button.h"
#include "utils/errors.h"
#include "utils/icon_font.h"
#include "widgets/desktop/accessible_role.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/focus_ring.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/slide_up_route.h"
#include "widgets/desktop/spinner.h"
#include "widgets/desktop/widget_helpers.h"

namespace {
// Day, month and four-digit year joined by dots: 5 March 2024 is shown as "05.03.2024".
const QString kDatePattern = QStringLiteral("dd.MM.yyyy");


// Optional texts are stored as no value, never as blank text: "  " gives nullopt, " Field " gives
// "Field".
std::optional<QString> trimmedOrNone(const QString &text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

// Both fields get stretch 1, so each takes half of the row less the 16 px gap.
QHBoxLayout *pairRow(QWidget *left, QWidget *right) {
    auto *row = new QHBoxLayout();
    row->setSpacing(16);
    // Top-aligned: a message under one field does not stretch the other.
    row->addWidget(left, 1, Qt::AlignTop);
    row->addWidget(right, 1, Qt::AlignTop);
    return row;
}
}  // namespace

// The date and category are copied into working members that the dialog and the category field
// change; find_ itself stays as it was given, and changedFind_ builds on it.
EditFindDesktopScreen::EditFindDesktopScreen(AppContext *context, const Find &find, QWidget *parent)
    : QWidget(parent), context_(context), find_(find), discoveryDate_(find.discoveryDate),
      selectedCategoryId_(find.categoryId) {
    setObjectName(QStringLiteral("editFindScreen"));
    // It holds the focus for its keys when it opens (named by its title), but is no Tab stop.
    setFocusPolicy(Qt::ClickFocus);
    AccessibleRole::set(this, QAccessible::Pane);
    setAutoFillBackground(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("editFindTitleBar"));
    buildTitleBar_(bar);
    column->addWidget(bar);
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("editFindBody"));
    // The scroll area that centredScrollColumn puts around the form is looked up by the name
    // editFindFormScroll, here and in showFirstError_.
    buildForm_(centredScrollColumn(body, QStringLiteral("editFindForm"), kMaxFormWidth, 16));
    // The form scrolls to the field that takes the focus; its scroll area is no Tab stop.
    if (auto *form = body->findChild<QWidget *>(QStringLiteral("editFindFormScroll")))
        form->setFocusPolicy(Qt::ClickFocus);
    column->addWidget(body, 1);

    // These connections, and the first retranslate and restyle calls, come after both build steps,
    // because both methods touch the widgets those steps create.
    connect(context_, &AppContext::languageChanged, this, &EditFindDesktopScreen::retranslate);
    connect(context_, &AppContext::themeChanged, this, &EditFindDesktopScreen::restyle);
    retranslate();
    restyle();
    // Fills the date button, which starts with no text.
    showDate_();

    // After the first frame: the page slides in before anything is read.
    QTimer::singleShot(0, this, &EditFindDesktopScreen::loadCategories_);
}

EditFindDesktopScreen::~EditFindDesktopScreen() = default;

// Asked of the provider on every call rather than kept, so each read and write uses the database
// the provider holds at that moment.
std::shared_ptr<AppDatabase> EditFindDesktopScreen::database_() { return context_->databaseProvider()->database(); }

// ---------------------------------------------------------------- building

void EditFindDesktopScreen::buildTitleBar_(QWidget *bar) {
    // Fixed: the spinner that stands in for Save is smaller than the button.
    bar->setFixedHeight(kTitleBarHeight);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 16, 8);
    row->setSpacing(4);
    backButton_ = new QToolButton(bar);
    backButton_->setObjectName(QStringLiteral("backButton"));
    backButton_->setIconSize(QSize(24, 24));
    backButton_->setAutoRaise(true);
    backButton_->setProperty("variant", "icon");
    backButton_->setFocusPolicy(Qt::StrongFocus);
    backButton_->setCursor(Qt::PointingHandCursor);
    // Back pops the page answering false, with no check and no prompt about unsaved entries.
    connect(backButton_, &QToolButton::clicked, this, [this] { close_(false); });
    row->addWidget(backButton_);
    title_ = plainLabel(bar, 22);
    title_->setObjectName(QStringLiteral("editFindTitle"));
    row->addWidget(title_, 1);
    titleSave_ = new QToolButton(bar);
    titleSave_->setObjectName(QStringLiteral("titleSaveButton"));
    titleSave_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    titleSave_->setIconSize(QSize(20, 20));
    titleSave_->setAutoRaise(true);
    titleSave_->setFocusPolicy(Qt::StrongFocus);
    titleSave_->setCursor(Qt::PointingHandCursor);
    // Both save buttons lead here; saveChanges ignores a press while saving_ is set.
    connect(titleSave_, &QToolButton::clicked, this, &EditFindDesktopScreen::saveChanges);
    row->addWidget(titleSave_);
    // Hidden until setSaving_(true) shows it in place of titleSave_.
    titleSpinner_ = new Spinner(bar, 20);
    titleSpinner_->setObjectName(QStringLiteral("titleSavingSpinner"));
    titleSpinner_->hide();
    row->addWidget(titleSpinner_);
}

// Made without a parent; it is handed to an OutlinedField straight after.
QLineEdit *EditFindDesktopScreen::lineEdit_(const QString &objectName, const QString &text) {
    auto *edit = new QLineEdit(text);
    edit->setObjectName(objectName);
    return edit;
}

OutlinedField *EditFindDesktopScreen::addField_(const QString &objectName, const QString &icon, QWidget *editor) {
    auto *field = new OutlinedField(icon, editor);
    field->setObjectName(objectName);
    return field;
}

// Fields are added top to bottom in this order, and showFirstError_ walks them in the same order.
// form, the column's parent widget, is the parent of the photos section and the save button.
void EditFindDesktopScreen::buildForm_(QVBoxLayout *column) {
    using namespace FindFormRules;
    const Find &f = find_;
    QWidget *form = column->parentWidget();

    name_ = lineEdit_(QStringLiteral("nameField"), f.name);
    nameBox_ = addField_(QStringLiteral("nameBox"), QStringLiteral("label"), name_);
    column->addWidget(nameBox_);

    material_ = lineEdit_(QStringLiteral("materialField"), f.material);
    materialBox_ = addField_(QStringLiteral("materialBox"), QStringLiteral("category"), material_);
    condition_ = lineEdit_(QStringLiteral("conditionField"), f.condition);
    conditionBox_ = addField_(QStringLiteral("conditionBox"), QStringLiteral("info"), condition_);
    column->addLayout(pairRow(materialBox_, conditionBox_));

    category_ = new CategoryField();
    category_->setObjectName(QStringLiteral("categoryField"));
    categoryBox_ = addField_(QStringLiteral("categoryBox"), QStringLiteral("category"), category_);
    // The picked id, empty for the empty choice, is only recorded here; it reaches the database
    // when saving.
    connect(category_, &CategoryField::picked, this, [this](std::optional<qint64> id) { selectedCategoryId_ = id; });
    column->addWidget(categoryBox_);

    // A find without a depth shows an empty field; on saving, an empty field again means no depth.
    depth_ = lineEdit_(QStringLiteral("depthField"), f.depth ? QString::number(*f.depth) : QString());
    depth_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    depthBox_ = addField_(QStringLiteral("depthBox"), QStringLiteral("vertical_align_bottom"), depth_);
    depthBox_->setSuffix(QStringLiteral("cm"));
    dateButton_ = new QPushButton();
    dateButton_->setObjectName(QStringLiteral("discoveryDateButton"));
    dateButton_->setCursor(Qt::PointingHandCursor);
    dateButton_->setFocusPolicy(Qt::StrongFocus);
    // The date is picked in a dialog instead of typed, so validate_ has nothing to check for it.
    connect(dateButton_, &QPushButton::clicked, this, &EditFindDesktopScreen::selectDate);
    dateBox_ = addField_(QStringLiteral("discoveryDateBox"), QStringLiteral("calendar_today"), dateButton_);
    column->addLayout(pairRow(depthBox_, dateBox_));

    locality_ = lineEdit_(QStringLiteral("localityTypeField"), f.localityType.value_or(QString()));
    localityBox_ = addField_(QStringLiteral("localityTypeBox"), QStringLiteral("terrain"), locality_);
    column->addWidget(localityBox_);

    latitude_ = lineEdit_(QStringLiteral("latitudeField"), coordinateText(f.latitude));
    latitude_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    latitudeBox_ = addField_(QStringLiteral("latitudeBox"), QStringLiteral("gps_fixed"), latitude_);
    longitude_ = lineEdit_(QStringLiteral("longitudeField"), coordinateText(f.longitude));
    longitude_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    longitudeBox_ = addField_(QStringLiteral("longitudeBox"), QStringLiteral("gps_fixed"), longitude_);
    column->addLayout(pairRow(latitudeBox_, longitudeBox_));

    notes_ = new QPlainTextEdit();
    notes_->setObjectName(QStringLiteral("notesField"));
    notes_->setPlainText(f.notes.value_or(QString()));
    // Tab moves on, as in every other field.
    notes_->setTabChangesFocus(true);
    notes_->document()->setDocumentMargin(0);
    // Fixed height of kNotesLines line spacings plus 4 px: with a 17 px line spacing, 5 × 17 + 4 =
    // 89 px. It is measured once, with the font the editor has at build time.
    notes_->setFixedHeight(kNotesLines * notes_->fontMetrics().lineSpacing() + 4);
    notesBox_ = addField_(QStringLiteral("notesBox"), QStringLiteral("notes"), notes_);
    notesBox_->setIconAtTop(true);
    column->addWidget(notesBox_);

    // Photo changes are stored at once; the section shows their outcome itself.
    photosSection_ = new EditFindPhotosSection(context_, f.id, form);
    photosSection_->setObjectName(QStringLiteral("editFindPhotosSection"));
    column->addSpacing(8);
    column->addWidget(photosSection_);
    column->addSpacing(8);

    saveButton_ = new SavingButton(form);
    saveButton_->setObjectName(QStringLiteral("saveButton"));
    connect(saveButton_, &QPushButton::clicked, this, &EditFindDesktopScreen::saveChanges);
    column->addWidget(saveButton_);
    // Keeps the fields at the top when the form is shorter than the view.
    column->addStretch(1);
}

// ---------------------------------------------------------------- texts and look

void EditFindDesktopScreen::retranslate() {
    const AppLocalizations &t = context_->l10n();
    // Taken from the language code, not from the localizations.
    const QString back = backButtonText(context_->languageCode());
    backButton_->setToolTip(back);
    backButton_->setAccessibleName(back);
    title_->setText(t.editFindTitle());
    setAccessibleName(t.editFindTitle());
    titleSave_->setText(t.editFindSave());
    titleSave_->setAccessibleName(t.editFindSave());
    titleSpinner_->setAccessibleName(t.editFindSaving());
    nameBox_->setLabel(t.editFindName());
    materialBox_->setLabel(t.editFindMaterial());
    conditionBox_->setLabel(t.editFindCondition());
    categoryBox_->setLabel(t.editFindCategory());
    category_->setNoneText(t.editFindCategoryNone());
    depthBox_->setLabel(t.editFindDepth());
    dateBox_->setLabel(t.editFindDiscoveryDate());
    localityBox_->setLabel(t.editFindLocalityType());
    latitudeBox_->setLabel(t.editFindLatitude());
    longitudeBox_->setLabel(t.editFindLongitude());
    notesBox_->setLabel(t.editFindNotes());
    // Both texts are set together, so a language change during a save also updates the saving
    // text.
    saveButton_->setTexts(t.editFindSave(), t.editFindSaving());
}

// Icons are rebuilt here because IconFont::icon bakes the colour into the icon when it is made;
// without this, a theme change would leave the old colours.
void EditFindDesktopScreen::restyle() {
    const ShellColors &c = context_->colors();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, c.surface);
    setPalette(pal);
    backButton_->setIcon(IconFont::icon(QStringLiteral("arrow_back"), 24, c.onSurface));
    setTextColor(title_, c.onSurface);
    titleSave_->setIcon(IconFont::icon(QStringLiteral("save"), 20, c.primary));
    // The 6 px padding enlarges titleSave_'s size hint, which the bar height below includes.
    titleSave_->setStyleSheet(QStringLiteral("QToolButton{color:%1;font-weight:500;padding:6px 12px;}")
                                  .arg(c.primary.name()));
    // As high as its texts at the font DPI, never below its 96 DPI height.
    title_->parentWidget()->setFixedHeight(
        std::max(kTitleBarHeight, std::max(title_->sizeHint().height(), titleSave_->sizeHint().height()) + 16));
    FocusRing::attach(titleSave_, c.primary, 8);
    for (OutlinedField *field : {nameBox_, materialBox_, conditionBox_, categoryBox_, depthBox_, dateBox_,
                                 localityBox_, latitudeBox_, longitudeBox_, notesBox_})
        field->setColors(c);
    category_->setColors(c);
    FocusRing::attach(this, c.primary, 0);
    saveButton_->setSaveIcon(IconFont::icon(QStringLiteral("save"), 20, c.onPrimary));
}

// The date text is also the button's accessible description, so a screen reader reads the date and
// not only the field's label.
void EditFindDesktopScreen::showDate_() {
    const QString text = discoveryDate_.toString(kDatePattern);
    dateButton_->setText(text);
    dateButton_->setAccessibleDescription(text);
}

// ---------------------------------------------------------------- categories and date

void EditFindDesktopScreen::loadCategories_() {
    // categoriesLoaded_ is set only after a successful read, so hasLoadedCategories() stays false
    // after a failure.
    try {
        categories_ = database_()->getAllCategories();
        categoriesLoaded_ = true;
        category_->setCategories(categories_, selectedCategoryId_);
    } catch (const std::exception &e) {
        // The list offers only the empty choice; the find keeps its category.
        qWarning("categories for the editor: %s", e.what());
    }
    // Emitted on success and on failure alike, so anything waiting for the load is never left
    // waiting.
    emit categoriesLoaded();
}

void EditFindDesktopScreen::selectDate() {
    const AppLocalizations &t = context_->l10n();
    // The texts are built anew on each opening, so they follow the current language; the confirm
    // text "OK" is the same in every language.
    DiscoveryDateDialog::Texts texts{t.editFindDiscoveryDate(),
                                     t.desktopDetailCancel(),
                                     QStringLiteral("OK"),
                                     t.editFindDatePreviousMonth(),
                                     t.editFindDateNextMonth(),
                                     [context = context_](const QString &month) { return context->l10n().editFindDateDays(month); },
                                     QLocale(context_->languageCode())};
    const ShellColors &c = context_->colors();
    // The callback may run after the screen is gone; the QPointer turns it into a no-op then.
    QPointer<EditFindDesktopScreen> self(this);
    // Only the date part goes to the dialog; the ink colour is onSurface, and the neighbouring
    // months' days use greyText().
    DiscoveryDateDialog::open(this, discoveryDate_.date(), texts, {c.onSurface, c.greyText()}, [self](const QDate &day) {
        if (!self || !day.isValid())
            return;
        // The picked day is stored as the start of that day, so any time of day the find had is
        // dropped.
        self->discoveryDate_ = day.startOfDay();
        self->showDate_();
    });
}

// ---------------------------------------------------------------- saving

bool EditFindDesktopScreen::validate_() {
    using namespace FindFormRules;
    const AppLocalizations &t = context_->l10n();
    // The message is set or cleared on every try, so a corrected field loses its old message.
    auto required = [](OutlinedField *box, const QString &text, const QString &message) {
        const bool blank = isBlank(text);
        box->setError(blank ? message : QString());
        return !blank;
    };
    // A blank entry gets the "missing" message; text that readCoordinate does not accept within
    // the limit gets the "invalid" one.
    auto coordinate = [](OutlinedField *box, const QString &text, double limit, const QString &missing,
                         const QString &invalid) {
        QString message;
        if (isBlank(text))
            message = missing;
        else if (!readCoordinate(text, limit))
            message = invalid;
        box->setError(message);
        return message.isEmpty();
    };
    bool ok = required(nameBox_, name_->text(), t.editFindNameRequired());
    // &= instead of && so that every field is checked and gets its message, not just the fields
    // before the first failure.
    ok &= required(materialBox_, material_->text(), t.editFindMaterialRequired());
    ok &= required(conditionBox_, condition_->text(), t.editFindConditionRequired());
    // readDepth gives no value only for unreadable text; a blank depth passes and is saved as no
    // depth.
    const bool depthOk = readDepth(depth_->text()).has_value();
    depthBox_->setError(depthOk ? QString() : t.editFindDepthInvalid());
    ok &= depthOk;
    ok &= coordinate(latitudeBox_, latitude_->text(), kLatitudeLimit, t.editFindLatitudeRequired(),
                     t.editFindLatitudeInvalid());
    ok &= coordinate(longitudeBox_, longitude_->text(), kLongitudeLimit, t.editFindLongitudeRequired(),
                     t.editFindLongitudeInvalid());
    return ok;
}

// The category and the date never carry a message, so they are not in this list.
void EditFindDesktopScreen::showFirstError_() {
    // The focus goes to the first wrong field, in view; its description (the message) is read
    // as it arrives.
    for (OutlinedField *box : {nameBox_, materialBox_, conditionBox_, depthBox_, latitudeBox_, longitudeBox_}) {
        if (!box->hasError())
            continue;
        if (auto *form = findChild<QScrollArea *>(QStringLiteral("editFindFormScroll")))
            form->ensureWidgetVisible(box, 0, 24);
        box->editor()->setFocus(Qt::OtherFocusReason);
        return;
    }
}

// copyWith takes find_ and replaces only the values set in the companion; the id and anything not
// listed here stay unchanged.
Find EditFindDesktopScreen::changedFind_() const {
    using namespace FindFormRules;
    // The entries have passed validate_(): every reading below succeeds.
    FindsCompanion c;
    c.name = name_->text().trimmed();
    c.material = material_->text().trimmed();
    c.condition = condition_->text().trimmed();
    // The outer optional is always filled after validate_; value_or(std::nullopt) unwraps it, so a
    // blank entry becomes no depth.
    c.depth = readDepth(depth_->text()).value_or(std::nullopt);
    c.localityType = trimmedOrNone(locality_->text());
    c.notes = trimmedOrNone(notes_->toPlainText());
    c.latitude = readCoordinate(latitude_->text(), kLatitudeLimit).value_or(find_.latitude);
    c.longitude = readCoordinate(longitude_->text(), kLongitudeLimit).value_or(find_.longitude);
    // The date and the category come from the working members, not from any editor.
    c.discoveryDate = discoveryDate_;
    c.categoryId = selectedCategoryId_;
    return find_.copyWith(c);
}

void EditFindDesktopScreen::saveChanges() {
    // A second press, from either save button, is ignored while a write is pending or running.
    if (saving_)
        return;
    // Nothing is written and the saving state is never entered when a check fails.
    if (!validate_()) {
        showFirstError_();
        return;
    }
    setSaving_(true);
    // The write waits one turn of the event loop, so the saving state is painted first.
    QTimer::singleShot(0, this, &EditFindDesktopScreen::writeFind_);
}

// Runs one event-loop turn after saveChanges, with saving_ still set.
void EditFindDesktopScreen::writeFind_() {
    const AppLocalizations &t = context_->l10n();
    MessageBar *bar = context_->messageBar();
    try {
        // A row deleted meanwhile updates nothing; that is a failure, not a saved find.
        if (!database_()->updateFind(changedFind_()))
            throw StateError::noElement();
    } catch (const std::exception &e) {
        // The buttons come back, so the user can try again with the entries unchanged.
        setSaving_(false);
        // The message bar may be absent; the outcome is then reported only by saveFinished.
        if (bar)
            bar->error(t.editFindError() + QStringLiteral(": ") + errorText(e));
        emit saveFinished(false);
        return;
    }
    if (bar)
        bar->success(t.editFindSuccess());
    // saveFinished is emitted before the page is popped.
    emit saveFinished(true);
    // Saving stays shown: the page is closing.
    close_(true);
}

void EditFindDesktopScreen::setSaving_(bool saving) {
    saving_ = saving;
    titleSave_->setVisible(!saving);
    titleSpinner_->setVisible(saving);
    saveButton_->setSaving(saving);
}

// Without a page stack nothing happens and the page stays open.
void EditFindDesktopScreen::close_(bool result) {
    if (PageStack *stack = context_->pageStack())
        stack->popPage(this, result);
}
