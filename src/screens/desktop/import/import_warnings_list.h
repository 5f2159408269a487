#pragma once
#include <QListView>
#include <QStringList>

class ImportWarningDelegate;
class ImportWarningsModel;
struct ShellColors;

// The warnings dialog's list: one virtualised view over the numbered warnings, so any number of
// them opens at once. It takes the keyboard focus; the arrows, Page Up/Down, Home and End move
// through it.
class ImportWarningsList : public QListView {
    Q_OBJECT
public:
    static constexpr int kMaxHeight = 360;

    // moreText: the closing row that counts the warnings not kept; empty for none.
    ImportWarningsList(const QStringList &warnings, const QString &moreText, QWidget *parent = nullptr);

    ImportWarningsModel *warningsModel() const { return model_; }
    void setColors(const ShellColors &colors, const QColor &numberColor);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    ImportWarningsModel *model_;
    ImportWarningDelegate *delegate_;
};
