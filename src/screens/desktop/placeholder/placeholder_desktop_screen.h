#pragma once
// Stands in for a rail page whose screen is not built yet: its icon and title, centred.
#include <QWidget>

class AppContext;
class QLabel;

class PlaceholderDesktopScreen : public QWidget {
    Q_OBJECT
public:
    PlaceholderDesktopScreen(AppContext *context, int index, QWidget *parent = nullptr);
    int index() const { return index_; }
    void retranslate();
    void restyle();

private:
    AppContext *context_;
    int index_;
    QLabel *icon_;
    QLabel *title_;
};
