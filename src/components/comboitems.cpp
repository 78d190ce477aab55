/*
 * Adds many text-and-data items to a combo box at once by building the rows first and appending
 * them to its standard item model in a single insertion.
 */
#include "comboitems.h"

#include <QComboBox>
#include <QStandardItemModel>

namespace comboitems {

void append(QComboBox *combo, const std::vector<std::pair<QString, QVariant>> &items)
{
    auto *model = qobject_cast<QStandardItemModel *>(combo->model());
    // A combo box without a standard item model gets the items one by one through addItem.
    if (!model) {
        for (const auto &[text, data] : items)
            combo->addItem(text, data);
        return;
    }
    QList<QStandardItem *> rows;
    rows.reserve(qsizetype(items.size()));
    for (const auto &[text, data] : items) {
        auto *row = new QStandardItem(text);
        // Qt::UserRole is the role addItem stores data in, so both paths read back alike through
        // itemData.
        row->setData(data, Qt::UserRole);
        rows << row;
    }
    model->invisibleRootItem()->appendRows(rows);
}

} // namespace comboitems
