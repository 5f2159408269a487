/*
 * Validates category names and builds the dialog that enters them. validate checks a trimmed name
 * for length and for a case-insensitive duplicate; clampName cuts text to kMaxNameUnits while
 * keeping surrogate pairs whole. build wires both into a line edit: clampName runs on every text
 * change, and validate runs on the confirm button or Return. The accepted, trimmed name is stored
 * as a dynamic property on the dialog, and acceptedName reads it back once the dialog has
 * finished.
 */
#include "screens/desktop/categories/category_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "utils/category_path.h"
#include "widgets/desktop/dialogs.h"
#include "screens/desktop/categories/popup_dialog.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/shell_icons.h"

namespace CategoryDialog {

namespace {
const char *const kNameProperty = "categoryName";
}  // namespace

Problem validate(const QString &entered, const QList<Category> &all, const std::optional<Category> &existing) {
    const QString name = entered.trimmed();
    // Example: "  " trims to empty and a 101-unit name is too long; both report Required, so the
    // dialog shows one message for either case.
    if (name.isEmpty() || name.size() > kMaxNameUnits)
        return Problem::Required;
    const QString lower = name.toLower();
    for (const Category &c : all) {
        // Example: renaming "Coins" to "coins" passes because the category being renamed is
        // skipped by id; with no existing category every entry counts.
        if (existing && c.id == existing->id)
            continue;
        if (c.name.toLower() == lower)
            return Problem::Duplicate;
    }
    return Problem::None;
}

QString clampName(const QString &text, int cursor, int *newCursor) {
    // The cursor is bounded first, so any out-of-range value is accepted.
    cursor = qBound(0, cursor, int(text.size()));
    if (text.size() <= kMaxNameUnits) {
        if (newCursor)
            *newCursor = cursor;
        return text;
    }
    // Example: 105 units with the cursor at 10: after keeps its 95 units, before is cut from 10 to
    // 5, and the result has 100 units with the cursor at 5. With the cursor at 0 and 150 units,
    // after is cut to 100 and before is empty.
    QString after = text.mid(cursor);
    QString before = text.left(cursor);
    if (after.size() > kMaxNameUnits) {
        after.truncate(kMaxNameUnits);
        before.clear();
    } else {
        before.truncate(kMaxNameUnits - after.size());
    }
    // Never keep half of a surrogate pair at either cut.
    if (!before.isEmpty() && before.back().isHighSurrogate())
        before.chop(1);
    if (!after.isEmpty() && after.back().isHighSurrogate())
        after.chop(1);
    // After a surrogate chop the result can be 99 units; the cursor sits at the end of the kept
    // part before it.
    if (newCursor)
        *newCursor = int(before.size());
    return before + after;
}

QDialog *build(QWidget *parent, const AppLocalizations &l, const ShellColors &colors, const QList<Category> &all,
               const Request &request) {
    // A rename, then a new subcategory (a parent id is given), then a new root; the confirm button
    // reuses this title except on a rename.
    const QString title = request.existing ? l.categoryEdit()
                          : request.parentId ? l.categoryAddSubcategory()
                                             : l.categoryAdd();
    DialogParts parts = makeDialog(parent, QStringLiteral("categoryDialog"), title);
    QDialog *dialog = parts.dialog;
    dialog->setAccessibleName(title);

    // The parent row appears only when a parent name is given, that is when adding or renaming a
    // subcategory.
    if (request.parentName) {
        auto *row = new QHBoxLayout();
        row->setSpacing(8);
        auto *icon = new QLabel(dialog);
        icon->setFixedSize(16, 16);
        icon->setPixmap(ShellIcons::pixmap(QStringLiteral("folder"), 16, colors.primary));
        row->addWidget(icon);
        QLabel *parentLabel = plainLabel(dialog, 13, QFont::Medium);
        parentLabel->setObjectName(QStringLiteral("categoryDialogParent"));
        parentLabel->setText(CategoryPath::head(*request.parentName));
        row->addWidget(parentLabel, 1);
        parts.content->addLayout(row);
    }

    QLabel *label = plainLabel(dialog, 12);
    label->setText(l.categoryName());
    setTextColor(label, colors.onSurfaceVariant);
    parts.content->addWidget(label);
    auto *field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("categoryNameField"));
    field->setAccessibleName(l.categoryName());
    field->setPlaceholderText(l.categoryName());
    field->setMinimumWidth(360);
    field->addAction(ShellIcons::icon(request.parentId ? QStringLiteral("label") : QStringLiteral("folder"), 20,
                                      colors.onSurfaceVariant),
                     QLineEdit::LeadingPosition);
    label->setBuddy(field);
    if (request.existing)
        field->setText(clampName(request.existing->name, int(request.existing->name.size())));
    parts.content->addWidget(field);
    QLabel *error = plainLabel(dialog, 12);
    error->setObjectName(QStringLiteral("categoryNameError"));
    setTextColor(error, colors.error);
    error->hide();
    parts.content->addWidget(error);

    // A paste past the limit is cut, so the store never refuses a name from here.
    QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString &text) {
        // The setText below fires textChanged again with at most kMaxNameUnits units, so this
        // early return ends that second call.
        if (text.size() <= kMaxNameUnits)
            return;
        int cursor = 0;
        const QString cut = clampName(text, field->cursorPosition(), &cursor);
        field->setText(cut);
        field->setCursorPosition(cursor);
    });

    QPushButton *cancel = dialogButton(parts, QStringLiteral("categoryDialogCancel"), l.categoryCancel(), "text");
    QPushButton *confirm = dialogButton(parts, QStringLiteral("categoryDialogConfirm"),
                                        request.existing ? l.editFindSave() : title, "filled");
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);

    // The submit lambda outlives this call, so the list, the category and both messages are copied
    // into it rather than held as references.
    const QList<Category> categories = all;
    const std::optional<Category> existing = request.existing;
    const QString required = l.categoryNameRequired();
    const QString duplicate = l.categoryNameDuplicate();
    auto submit = [dialog, field, error, categories, existing, required, duplicate] {
        const Problem problem = validate(field->text(), categories, existing);
        if (problem != Problem::None) {
            error->setText(problem == Problem::Required ? required : duplicate);
            error->show();
            field->setAccessibleDescription(error->text());
            field->setFocus();
            return;
        }
        // The trimmed text is what validate checked, so acceptedName returns exactly the name that
        // passed.
        dialog->setProperty(kNameProperty, field->text().trimmed());
        dialog->accept();
    };
    QObject::connect(confirm, &QPushButton::clicked, dialog, submit);
    QObject::connect(field, &QLineEdit::returnPressed, dialog, submit);
    // textEdited fires for user edits only, so the clamp's own setText does not hide an error
    // message.
    QObject::connect(field, &QLineEdit::textEdited, error, [error, field] {
        error->hide();
        field->setAccessibleDescription(QString());
    });

    PopupDialog::makeDismissible(dialog);
    // Focused at once: the popup gives the focus to its focus widget when it opens.
    field->setFocus();
    return dialog;
}

QString acceptedName(const QDialog *dialog) { return dialog->property(kNameProperty).toString(); }

}  // namespace CategoryDialog
