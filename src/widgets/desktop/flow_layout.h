#pragma once
// A layout that places its items left to right and wraps them onto new rows (chips, swatches).
#include <QLayout>
#include <QList>

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget *parent = nullptr, int hSpacing = 8, int vSpacing = 8);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;
    void invalidate() override;

    int horizontalSpacing() const { return hSpacing_; }
    int verticalSpacing() const { return vSpacing_; }

private:
    int doLayout(const QRect &rect, bool testOnly) const;

    QList<QLayoutItem *> items_;
    int hSpacing_;
    int vSpacing_;
    // The last height for width (a layout pass asks for the same width several times).
    mutable int cachedWidth_ = -1;
    mutable int cachedHeight_ = 0;
};
