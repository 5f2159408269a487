#pragma once
#include <QAbstractListModel>
#include <QStringList>

// The warnings of one import as numbered lines: row 0 is "1." and the first warning. When the
// import kept only the first of its warnings, a last row without a number tells how many more.
class ImportWarningsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { NumberRole = Qt::UserRole + 1, TextRole };

    explicit ImportWarningsModel(QStringList warnings, QString moreText = QString(), QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // Display and accessible text: the number and the warning ("1. Photo ... has no content").
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const QStringList &warnings() const { return warnings_; }
    // Every row's text, the warnings and the closing count.
    QStringList texts() const;
    static QString numberText(int row) { return QString::number(row + 1) + QLatin1Char('.'); }

private:
    QStringList warnings_;
    QString moreText_;
};
