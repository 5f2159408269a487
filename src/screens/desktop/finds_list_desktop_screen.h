#pragma once
// Page 0: the catalogue five finds at a time, with search, material / category / favourites
// filters, four sort keys in either direction, paging (buttons, Shift+Left / Shift+Right), a
// statistics bar and the CSV / PDF export of the whole catalogue.
//
// The screen keeps nothing between visits: the home screen makes it anew, and after its first
// frame it loads the page, the statistics and the filter values. The page itself lives in
// FindsProvider, which other screens share; the screen shows whatever list the provider holds.
#include <QAbstractButton>
#include <QColor>
#include <QDateTime>
#include <QDialog>
#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "database/tables/category.h"
#include "database/tables/find.h"
#include "database/tables/prospection.h"

class AppContext;
class AppDatabase;
class FindsProvider;
class FlowLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;
class QVariantAnimation;
class Spinner;
struct ShellColors;

// One small chip of a card: an icon (or a coloured dot) and a 12 px text on a faint tint of its
// colour with a border in it.
class FindChip : public QWidget {
    Q_OBJECT
public:
    explicit FindChip(QWidget *parent = nullptr);
    // kind: "material", "condition", "depth", "date", "category", "locality" or "area".
    // iconName empty draws a 12 px dot in the colour instead of an icon (the area chip).
    void setContent(const QString &kind, const QString &iconName, const QString &text, const QColor &color,
                    bool dark, double fillAlpha, double borderAlpha);
    QString kind() const { return kind_; }
    QString text() const { return text_; }
    QColor color() const { return color_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString kind_;
    QString iconName_;
    QString text_;
    QColor color_;
    QColor fill_;
    QColor border_;
    QColor textColor_;
    QPixmap icon_;
};

// The notes of a card: at most two lines, the second cut with an ellipsis.
class NotesLabel : public QWidget {
    Q_OBJECT
public:
    explicit NotesLabel(QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const { return text_; }
    void setColor(const QColor &color);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The lines as drawn at the current width (for tests).
    QStringList visibleLines() const { return lines(width()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList lines(int width) const;
    QString text_;
    QColor color_;
    // The last wrap (layouts ask for the same width several times in one pass).
    mutable int cachedWidth_ = -1;
    mutable QStringList cachedLines_;
};

// The 100 x 100 thumbnail: the first photo's image cropped to cover the box, or the material
// colour with the material's icon.
class FindThumbnail : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 100;
    static constexpr int kDecodeWidth = 200;
    explicit FindThumbnail(QWidget *parent = nullptr);
    // Reads the find's photos and decodes the first one's file.
    void load(AppDatabase *database, const Find &find, const ShellColors &colors);
    bool showsPhoto() const { return !image_.isNull(); }
    QSize sizeHint() const override { return {kSize, kSize}; }
    // The image at reduced size, decoded with QImageReader's scaled size (null when unreadable).
    static QImage decodeThumbnail(const QString &path, int width = kDecodeWidth);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage image_;
    QColor fallbackColor_;
    QPixmap fallbackIcon_;
};

// The card of one find: rounded frame, a 4 px bar in the material colour down the left edge and
// a soft shadow that grows over 200 ms while the pointer is over it. A click anywhere but on the
// star (or Enter / Space) opens the find.
class FindCard : public QFrame {
    Q_OBJECT
public:
    // How far the shadow reaches beyond the card (the list under the cards paints it).
    static constexpr int kShadowReach = 24;
    explicit FindCard(QWidget *parent = nullptr);

    struct Labels {
        QString category;        // the category chip's text
        bool hasCategory = false;
        std::optional<Prospection> area;
        QString notesPrefix;     // desktopDetailNotes
        QString favoritesTip;    // desktopFindsFavorites
    };
    void setFind(AppDatabase *database, const Find &find, const Labels &labels, const ShellColors &colors);
    const Find &find() const { return find_; }
    QList<FindChip *> chips() const;
    QString positionText() const;
    QString notesText() const;
    bool notesShown() const;
    QToolButton *star() const { return star_; }
    FindThumbnail *thumbnail() const { return thumbnail_; }
    bool isHovered() const { return hovered_; }
    // 0 at rest, 1 fully lifted.
    double lift() const { return lift_; }

signals:
    void opened();
    void starClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyLift_(double t);

    Find find_;
    QColor accent_;
    QColor fill_;
    QColor border_;
    bool hovered_ = false;
    double lift_ = 0;
    QVariantAnimation *liftAnim_;
    FindThumbnail *thumbnail_;
    QLabel *name_;
    QWidget *chipBox_;
    FlowLayout *chipLayout_;
    // One chip per kind, in the order they are shown; kinds a find lacks are hidden.
    QList<FindChip *> chipPool_;
    QWidget *notesRow_;
    QLabel *notesIcon_;
    NotesLabel *notes_;
    QToolButton *star_;
    QLabel *gpsIcon_;
    QLabel *position_;
};

// A row of a drop-down menu: optional indent, icon, text (weight, size and colour of its own)
// and a trailing check mark. Clicking it (or Enter / Space) picks its value.
class MenuItemButton : public QAbstractButton {
    Q_OBJECT
public:
    MenuItemButton(const QString &value, QWidget *parent = nullptr);
    QString value() const { return value_; }
    void setLook(const QString &iconName, const QColor &iconColor, const QString &text, int pixelSize,
                 QFont::Weight weight, const QColor &textColor, bool checked, const QColor &checkColor,
                 int indent = 0);
    bool isMarked() const { return marked_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString value_;
    QString iconName_;
    QColor iconColor_;
    QColor textColor_;
    QColor checkColor_;
    QFont font_;
    int indent_ = 0;
    bool marked_ = false;
    bool hover_ = false;
};

// The bordered box of the sort and filter buttons: icon, label and a drop-down arrow; while
// highlighted, border, icon and bold text in the primary colour on a faint tint of it.
class MenuBoxButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit MenuBoxButton(const QString &iconName, QWidget *parent = nullptr);
    void setHighlighted(bool on);
    bool isHighlighted() const { return highlighted_; }
    void setIconName(const QString &iconName);
    void setColors(const ShellColors &colors);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString iconName_;
    QColor primary_;
    QColor outline_;
    QColor onSurface_;
    bool highlighted_ = false;
};

// A chip of the active-filter row: icon, text on a tint, and a small close button.
class ActiveFilterChip : public QWidget {
    Q_OBJECT
public:
    ActiveFilterChip(QWidget *parent = nullptr);
    void setLook(const QString &iconName, const QColor &iconColor, const QString &text, const QColor &tint,
                 const QColor &textColor, bool dark);
    QString text() const;
    QToolButton *closeButton() const { return close_; }

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *icon_;
    QLabel *text_;
    QToolButton *close_;
    QColor fill_;
    QColor border_;
};

// One card of the statistics bar: icon and label above the value, on a tint of its accent.
class StatCard : public QFrame {
    Q_OBJECT
public:
    StatCard(const QString &objectName, const QString &iconName, QWidget *parent = nullptr);
    void setAccent(const QColor &accent, const ShellColors &colors);
    void setLabel(const QString &text);
    void setValue(const QString &text);
    QString value() const;
    QString label() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide_();
    QString iconName_;
    QColor accent_;
    QColor fill_;
    QColor border_;
    QLabel *icon_;
    QLabel *label_;
    QLabel *value_;
    QString valueText_;
};

// The PDF export's progress: a modal dialog the user cannot close, with a progress indicator
// and, once the export has reported, "i / n".
class PdfProgressDialog : public QDialog {
    Q_OBJECT
public:
    PdfProgressDialog(AppContext *context, QWidget *parent);
    void setProgress(int current, int total);
    QString progressLine() const;
    // Closes it for good (the export ended).
    void finish();

signals:
    void progressLineChanged(const QString &line);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *title_;
    QLabel *line_;
    bool finished_ = false;
};

class FindsListDesktopScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageSize = 5;
    static constexpr int kFilterMenuMaxHeight = 480;

    explicit FindsListDesktopScreen(AppContext *context, QWidget *parent = nullptr);
    ~FindsListDesktopScreen() override;

    // State, as the controls show it.
    int currentPage() const { return currentPage_; }
    QString sortBy() const { return sortBy_; }
    bool sortAscending() const { return sortAscending_; }
    std::optional<QString> selectedMaterial() const { return selectedMaterial_; }
    std::optional<qint64> selectedCategoryId() const { return selectedCategoryId_; }
    bool showFavoritesOnly() const { return showFavoritesOnly_; }
    qint64 totalFinds() const { return totalFinds_; }
    qint64 totalPhotos() const { return totalPhotos_; }
    std::optional<QDateTime> latestFindDate() const { return latestFindDate_; }
    bool isFilterActive() const;
    QList<FindCard *> visibleCards() const;
    // "loading", "error", "welcome" or "list".
    QString bodyState() const;

    // Opens the sort or filter menu under its button (not blocking).
    void openSortMenu();
    void openFilterMenu();
    QMenu *sortMenu() const { return sortMenu_; }
    QMenu *filterMenu() const { return filterMenu_; }

    // A colour text "#" and six hex digits as an opaque colour; anything else green.
    static QColor parseHexColor(const QString &text);
    // Latitude and longitude with four decimals each, ", " between.
    static QString formatPosition(double latitude, double longitude);
    // The chip text of a category id among the loaded categories (parent " › " child); "?"
    // when it is not among them.
    static QString categoryChipText(qint64 id, const QList<Category> &categories);

    void retranslate();
    void restyle();

signals:
    // After each page load has settled (the step back from an empty page included).
    void findsLoaded();
    // After the statistics or the filter values were stored.
    void statsLoaded();
    void filterValuesLoaded();
    // An export ended (the message bar shows the outcome).
    void exportFinished(bool ok);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // loads
    void loadFinds_();
    void loadStats_();
    void loadFilterValues_();
    std::shared_ptr<AppDatabase> database_();
    // actions
    void onSearchChanged_();
    void onSortChanged_(const std::optional<QString> &key);
    void toggleSortOrder_();
    void clearFilters_();
    void nextPage_();
    void previousPage_();
    void refresh_();
    void toggleFavoritesFilter_();
    void onFilterChosen_(const QString &value);
    void openFind_(const Find &find);
    void toggleFavorite_(const Find &find);
    void exportCsv_();
    void exportPdf_();
    // Asks where to save (kind: "csv" or "pdf"); false when cancelled or failed (failure shown).
    bool chooseExportTarget_(const QString &title, const QString &fileName, const QString &kind,
                             const QString &errorPrefix, QString &path, QString &dbPath);
    void showExportError_(const QString &prefix, const QString &text);
    QString getSortLabel_() const;
    QString getCategoryLabel_(const Find &find) const;

    // building
    void buildViews_();
    QWidget *buildToolbar_();
    void rebuild_();
    void updateCards_(bool force);
    void updateActiveFilters_();
    void updateToolbar_();
    void updateStats_();
    void updatePager_();
    void fillSortMenu_();
    void fillFilterMenu_();

    AppContext *context_;
    FindsProvider *provider_;

    // state
    QString sortBy_ = QStringLiteral("discoveryDate");
    bool sortAscending_ = false;
    std::optional<QString> selectedMaterial_;
    std::optional<qint64> selectedCategoryId_;
    bool showFavoritesOnly_ = false;
    int currentPage_ = 0;
    qint64 totalFinds_ = 0;
    qint64 totalPhotos_ = 0;
    std::optional<QDateTime> latestFindDate_;
    QStringList materials_;
    QList<Category> categories_;
    QList<Prospection> prospections_;
    bool labelsDirty_ = true;
    bool inLoad_ = false;

    // views
    QStackedLayout *stack_;
    QWidget *loadingView_;
    QWidget *errorView_;
    QWidget *welcomeView_;
    QWidget *listView_;
    // error
    QLabel *errorIcon_;
    QLabel *errorText_;
    QPushButton *retryButton_;
    // welcome
    QLabel *welcomeIcon_;
    QLabel *welcomeTitle_;
    QLabel *welcomeHint_;
    QPushButton *importButton_;
    // list
    QWidget *statsBar_;
    StatCard *statTotal_;
    StatCard *statPhotos_;
    StatCard *statLatest_;
    QLineEdit *searchField_;
    QAction *searchIcon_;
    QAction *searchClear_;
    QToolButton *refreshButton_;
    MenuBoxButton *sortButton_;
    QToolButton *directionButton_;
    MenuBoxButton *filterButton_;
    QToolButton *favoritesButton_;
    QToolButton *csvButton_;
    QToolButton *pdfButton_;
    QMenu *sortMenu_;
    QMenu *filterMenu_;
    QWidget *activeFilters_;
    QHBoxLayout *activeFiltersLayout_;
    ActiveFilterChip *favoritesChip_;
    ActiveFilterChip *materialChip_;
    ActiveFilterChip *categoryChip_;
    QPushButton *clearFiltersButton_;
    QLabel *showingLabel_;
    QScrollArea *scroll_;
    QWidget *cardBox_;
    QVBoxLayout *cardLayout_;
    QList<FindCard *> cards_;
    QWidget *pager_;
    QPushButton *previousButton_;
    QLabel *pageLabel_;
    QPushButton *nextButton_;
    QPointer<PdfProgressDialog> pdfDialog_;
};
