#pragma once
#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>
#include <optional>

#include "database/tables/find.h"
#include "database/tables/photo.h"
#include "database/tables/prospection.h"
#include "widgets/desktop/card_shadow.h"

class FindChip;
class FindThumbnail;
class FlowLayout;
class NotesLabel;
class QLabel;
class QToolButton;
class QVariantAnimation;
class ThumbnailCache;
struct ShellColors;

// The card of one find: rounded frame, a 4 px bar in the material colour down the left edge and
// a soft shadow that grows over 200 ms while the pointer is over it. A click anywhere but on the
// star (or Enter / Space) opens the find.
class FindCard : public QFrame {
    Q_OBJECT
public:
    // How far the shadow reaches beyond the card (the list under the cards paints it).
    static constexpr int kShadowReach = CardShadow::kReach;
    explicit FindCard(ThumbnailCache *thumbnails, QWidget *parent = nullptr);

    struct Labels {
        QString category;        // the category chip's text
        bool hasCategory = false;
        std::optional<Prospection> area;
        QString notesPrefix;     // desktopDetailNotes
        QString favoritesTip;    // desktopFindsFavorites
    };
    // Fills the card with find; its texts show at once, the first photo's thumbnail once decoded.
    void setFind(const Find &find, const std::optional<Photo> &firstPhoto, const Labels &labels,
                 const ShellColors &colors);
    // Only the thumbnail (the find's photos changed, its row did not).
    void setFirstPhoto(const std::optional<Photo> &firstPhoto, const ShellColors &colors);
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

public slots:
    // Opens the find (the accessibility press action calls this).
    void activate() { emit opened(); }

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
