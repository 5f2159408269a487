/*
 * Declares the row widget the root tile creates, reuses and rebinds. It keeps a copy of its
 * category and count, so its two signals and retranslate() need nothing further from the caller.
 */
#pragma once
// One subcategory under its root: arrow icon, name, number of finds, rename and delete buttons.
#include <QWidget>

#include "database/tables/category.h"

class QLabel;
class QToolButton;
class AppLocalizations;
struct ShellColors;

class SubcategoryRow : public QWidget {
    Q_OBJECT
public:
    explicit SubcategoryRow(QWidget *parent = nullptr);

    void setCategory(const Category &category, qint64 findsCount, const AppLocalizations &l10n);
    const Category &category() const { return category_; }
    void retranslate(const AppLocalizations &l10n);
    void restyle(const ShellColors &colors);

    QLabel *nameLabel() const { return name_; }
    QLabel *countLabel() const { return count_; }
    QToolButton *editButton() const { return edit_; }
    QToolButton *deleteButton() const { return delete_; }

signals:
    void editRequested(const Category &category);
    void deleteRequested(const Category &category);

private:
    Category category_;
    // Last count given to setCategory(), 0 before the first call; retranslate() reuses it.
    qint64 count_value_ = 0;
    QLabel *icon_;
    QLabel *name_;
    QLabel *count_;
    QToolButton *edit_;
    QToolButton *delete_;
};
