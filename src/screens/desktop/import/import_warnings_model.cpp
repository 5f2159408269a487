/*
 * Serves the warnings as a flat list of numbered rows. When the closing text is non-empty, it adds
 * one last unnumbered row.
 */
#include "screens/desktop/import/import_warnings_model.h"

ImportWarningsModel::ImportWarningsModel(QStringList warnings, QString moreText, QObject *parent)
    : QAbstractListModel(parent), warnings_(std::move(warnings)), moreText_(std::move(moreText)) {}

int ImportWarningsModel::rowCount(const QModelIndex &parent) const {
    // A valid parent gets no rows because the list is flat. The closing row counts only when its
    // text is non-empty.
    return parent.isValid() ? 0 : int(warnings_.size()) + (moreText_.isEmpty() ? 0 : 1);
}

QStringList ImportWarningsModel::texts() const {
    QStringList all = warnings_;
    if (!moreText_.isEmpty())
        all << moreText_;
    return all;
}

QVariant ImportWarningsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const int row = index.row();
    // The row just past the last warning is the closing row. Its empty number leaves the
    // delegate's number column blank.
    if (row == warnings_.size()) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
        case TextRole:
            return moreText_;
        case NumberRole:
            return QString();
        default:
            return {};
        }
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // Row 2 of "No date" reads "3. No date".
        return numberText(row) + QLatin1Char(' ') + warnings_[row];
    case NumberRole:
        return numberText(row);
    case TextRole:
        return warnings_[row];
    default:
        return {};
    }
}
