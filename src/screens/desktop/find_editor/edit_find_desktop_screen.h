#pragma once
// The find editor, a page pushed over the find detail: name, material, condition, category,
// depth, discovery date, locality, position and notes of one find, saved in one write; its
// photos section adds, retypes and deletes photos at once, apart from saving.
//
// Entries are checked only when saving; each message stays under its field until the next try.
// A save closes the page answering true (PageStack::popPage); the back button answers false.
// The editor works on the find it was given and never reads it again.
#include <QDateTime>
#include <QList>
#include <QWidget>
#include <memory>
#include <optional>

#include "database/tables/category.h"
#include "database/tables/find.h"

class AppContext;
class AppDatabase;
class CategoryField;
class EditFindPhotosSection;
class OutlinedField;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SavingButton;
class Spinner;

class EditFindDesktopScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxFormWidth = 800;
    static constexpr int kNotesLines = 5;
    static constexpr int kTitleBarHeight = 56;

    EditFindDesktopScreen(AppContext *context, const Find &find, QWidget *parent = nullptr);
    ~EditFindDesktopScreen() override;

    // State, as the screen shows it.
    const Find &originalFind() const { return find_; }
    bool isSaving() const { return saving_; }
    bool hasLoadedCategories() const { return categoriesLoaded_; }
    const QList<Category> &categories() const { return categories_; }
    std::optional<qint64> selectedCategoryId() const { return selectedCategoryId_; }
    QDateTime discoveryDate() const { return discoveryDate_; }
    EditFindPhotosSection *photosSection() const { return photosSection_; }

    // Checks the entries and, when they pass, writes the find (the write follows on the next
    // turn of the event loop, so the saving state shows first).
    void saveChanges();
    // Opens the calendar dialog of the discovery date.
    void selectDate();

signals:
    // The category list has been loaded (or its load failed and was settled).
    void categoriesLoaded();
    // A save that passed the checks has ended: true when the row was written.
    void saveFinished(bool ok);

private:
    void retranslate();
    void restyle();
    std::shared_ptr<AppDatabase> database_();
    void buildTitleBar_(QWidget *bar);
    void buildForm_(QVBoxLayout *column);
    OutlinedField *addField_(const QString &objectName, const QString &icon, QWidget *editor);
    QLineEdit *lineEdit_(const QString &objectName, const QString &text);
    void loadCategories_();
    bool validate_();
    // Takes the focus to the first field with a message and scrolls it into view.
    void showFirstError_();
    Find changedFind_() const;
    void writeFind_();
    void setSaving_(bool saving);
    void showDate_();
    void close_(bool result);

    AppContext *context_;
    const Find find_;
    QDateTime discoveryDate_;
    std::optional<qint64> selectedCategoryId_;
    QList<Category> categories_;
    bool categoriesLoaded_ = false;
    bool saving_ = false;

    QToolButton *backButton_;
    QLabel *title_;
    QToolButton *titleSave_;
    Spinner *titleSpinner_;

    QLineEdit *name_;
    QLineEdit *material_;
    QLineEdit *condition_;
    CategoryField *category_;
    QLineEdit *depth_;
    QPushButton *dateButton_;
    QLineEdit *locality_;
    QLineEdit *latitude_;
    QLineEdit *longitude_;
    QPlainTextEdit *notes_;
    OutlinedField *nameBox_;
    OutlinedField *materialBox_;
    OutlinedField *conditionBox_;
    OutlinedField *categoryBox_;
    OutlinedField *depthBox_;
    OutlinedField *dateBox_;
    OutlinedField *localityBox_;
    OutlinedField *latitudeBox_;
    OutlinedField *longitudeBox_;
    OutlinedField *notesBox_;
    EditFindPhotosSection *photosSection_;
    SavingButton *saveButton_;
};
