#pragma once
// The round delete button at the top right of an editor photo tile: a white cross on red. It
// stays in the tab order and in the accessibility tree at all times, but is drawn only while its
// tile is hovered or it has the keyboard focus.
#include <QAbstractButton>

class EditFindPhotoDeleteButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSize = 28;

    explicit EditFindPhotoDeleteButton(QWidget *parent = nullptr);
    void setRevealed(bool revealed);
    // Drawn now (revealed by the tile, or focused).
    bool isShown() const { return revealed_ || hasFocus(); }
    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool revealed_ = false;
};
