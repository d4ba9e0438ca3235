// ListModel: a Qt item model over a tk::ListBox's entries, read in place (no copy of the rows).
// It announces rows to its view only in catchUp(): a pure append announces the new tail alone,
// any other change resets the model. Between two catch-ups it keeps answering with the row count
// it last announced, so a view never sees rows it was not told about.
#pragma once

#include <QAbstractListModel>
#include <cstdint>

#include "runtime/toolkit/control.h"

namespace vorlo::qt {

class ListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    explicit ListModel(const tk::ListBox& list, QObject* parent = nullptr);

    // Brings the announced rows up to the list's entries. Returns true when the model was reset
    // (the view's selection and scroll position are gone then).
    bool catchUp();
    // The list was destroyed: answer with no rows from now on.
    void forget();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The view lays out every row after each change of a long list, asking for each row's
    // index: answered here without the base's virtual round of row and column counts.
    QModelIndex index(int row, int column = 0,
                      const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    // Dragged rows go out as text: each entry followed by CR LF, in list order.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

  private:
    const tk::ListBox* list_;
    int announced_ = 0;
    uint64_t version_ = 0;
};

}  // namespace vorlo::qt
