/*
 * Keeps a view in step with a list box by comparing the row count and structure version it last
 * saw with the list's present ones. Row counts and indexes are answered from the remembered count,
 * but texts are read live from the list, so the two can disagree until catchUp runs. The list is
 * not owned: forget must be called before a destroyed list could be read again.
 */
#include "runtime/qt/qt_list_model.h"

#include <QMimeData>
#include <algorithm>
#include <vector>

namespace vorlo::qt {

ListModel::ListModel(const tk::ListBox& list, QObject* parent)
    : QAbstractListModel(parent),
      list_(&list),
      announced_(list.ListCount()),
      version_(list.structureVersion()) {}

bool ListModel::catchUp() {
    if (!list_) return false;
    int count = list_->ListCount();
    uint64_t version = list_->structureVersion();
    // With the version unchanged, only growth counts as an append: 5 announced and 8 present
    // inserts rows 5 to 7. A smaller count resets the model even under the same version.
    if (version == version_ && count >= announced_) {
        if (count > announced_) {
            beginInsertRows(QModelIndex(), announced_, count - 1);
            // Changed between begin and end, since the view may ask for the row count at either
            // signal and must get the old one first, then the new.
            announced_ = count;
            endInsertRows();
        }
        return false;
    }
    beginResetModel();
    announced_ = count;
    version_ = version;
    endResetModel();
    return true;
}

void ListModel::forget() {
    beginResetModel();
    // Cleared inside the reset, so a view that queries as it ends finds no rows; later calls to
    // catchUp do nothing.
    list_ = nullptr;
    announced_ = 0;
    endResetModel();
}

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : announced_;
}

QModelIndex ListModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || row >= announced_ || column != 0 || parent.isValid()) return {};
    return createIndex(row, column);
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!list_ || role != Qt::DisplayRole || !index.isValid()) return {};
    const auto& items = list_->items();
    auto row = static_cast<size_t>(index.row());
    // The list may have shrunk since the last catch-up, leaving announced rows with no entry; they
    // show as empty.
    if (row >= items.size()) return QString();
    return QString::fromStdString(items[row]);
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (list_ && list_->dragOut) f |= Qt::ItemIsDragEnabled;
    return f;
}

QStringList ListModel::mimeTypes() const {
    return {QStringLiteral("text/plain")};
}

QMimeData* ListModel::mimeData(const QModelIndexList& indexes) const {
    if (!list_) return nullptr;
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(indexes.size()));
    for (const QModelIndex& i : indexes)
        if (i.isValid()) rows.push_back(i.row());
    // Indexes can come in selection order and repeat a row: 4, 2, 2 becomes 2, 4.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::string text;
    for (int r : rows) {
        text += list_->List(r);
        text += "\r\n";
    }
    auto* mime = new QMimeData;
    mime->setText(QString::fromStdString(text));
    return mime;
}

}  // namespace vorlo::qt
