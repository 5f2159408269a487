#include "screens/desktop/import/import_warnings_model.h"

ImportWarningsModel::ImportWarningsModel(QStringList warnings, QObject *parent)
    : QAbstractListModel(parent), warnings_(std::move(warnings)) {}

int ImportWarningsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(warnings_.size());
}

QVariant ImportWarningsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= warnings_.size())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return numberText(row) + QLatin1Char(' ') + warnings_[row];
    case NumberRole:
        return numberText(row);
    case TextRole:
        return warnings_[row];
    default:
        return {};
    }
}
