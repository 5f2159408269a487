#pragma once
// The full-screen photo viewer over a screen's body (the gallery, the find detail): a dark
// backdrop, the photo in a ZoomPanView, a round close button at the top right, optional previous
// and next buttons at the sides and an optional caption (file name, path, a link to the find)
// along the bottom. It covers its parent and follows its size.
//
//   viewer->setTexts(l10n.desktopGalleryClose(), l10n.desktopGalleryPrevious(), l10n.desktopGalleryNext());
//   viewer->zoomView()->setWheelRule(ZoomPanView::WheelRule::StepAtCursor);
//   viewer->showPhoto(photo.localPath, cache.lookup(photo.localPath).image);   // opens, or steps
//   connect(viewer, &PhotoViewerOverlay::closeRequested, ..., [&] { viewer->closeViewer(); });
//
// The photo is decoded off the UI thread at most as large as a zoom of maxZoom() needs on this
// screen; the thumbnail given is shown meanwhile, and a decode overtaken by another photo is
// dropped. A missing file, a non-regular file or one that does not decode shows the white error
// icon over the whole overlay (then a backdrop click no longer closes it).
//
// The viewer asks, it does not act: Escape, the close button and a click on the backdrop send
// closeRequested(); Left/Right and the side buttons previousRequested()/nextRequested(). Those
// three plain keys are taken; every other key goes on to the parent. Tab cycles inside the viewer.
// The zoom is kept while stepping and reset when a closed viewer opens again.
#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>

class FindLinkButton;
class QLabel;
class QToolButton;
class ZoomPanView;

class PhotoViewerOverlay : public QWidget {
    Q_OBJECT
public:
    explicit PhotoViewerOverlay(QWidget *parent);
    ~PhotoViewerOverlay() override;

    void setTexts(const QString &close, const QString &previous, const QString &next);
    // Black at this opacity (0.9 in the gallery, 0.95 in the find detail).
    void setBackdropOpacity(double opacity);
    void setMaxZoom(double zoom) { maxZoom_ = zoom; }
    double maxZoom() const { return maxZoom_; }

    // Shows path (opening the viewer when closed, with the zoom at 1.0) and takes the focus.
    void showPhoto(const QString &path, const QImage &thumbnail = QImage());
    // Hides the viewer and drops any decode still running.
    void closeViewer();
    bool isOpen() const { return isVisible(); }
    QString path() const { return path_; }

    void setStepButtonsVisible(bool visible);
    // The caption's file name and path; both empty hides the caption.
    void setCaption(const QString &fileName, const QString &path);
    // The link to the photo's find; an empty name hides it.
    void setFindLink(const QString &name);

    ZoomPanView *zoomView() const { return zoom_; }
    QToolButton *closeButton() const { return close_; }
    QToolButton *previousButton() const { return previous_; }
    QToolButton *nextButton() const { return next_; }
    QLabel *fileNameLabel() const { return fileName_; }
    QLabel *pathLabel() const { return pathText_; }
    FindLinkButton *findLink() const { return link_; }
    // True while the full-size image of the shown photo is still being decoded.
    bool isDecoding() const { return decoding_; }

signals:
    void closeRequested();
    void previousRequested();
    void nextRequested();
    void findLinkClicked();
    // The full-size image (or the error icon) of the shown photo is in place.
    void photoShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Relay;
    void layout_();
    void startDecode_();
    void decoded_(quint64 generation, const QImage &image);

    ZoomPanView *zoom_;
    QToolButton *close_;
    QToolButton *previous_;
    QToolButton *next_;
    QWidget *caption_;
    QLabel *fileName_;
    QLabel *pathText_;
    FindLinkButton *link_;
    double backdrop_ = 0.9;
    double maxZoom_ = 4.0;
    QString path_;
    QSize photoSize_;  // as shown (after EXIF orientation); invalid for the error icon
    bool decoding_ = false;
    bool pressedOnBackdrop_ = false;
    quint64 generation_ = 0;
    std::shared_ptr<Relay> relay_;
};
