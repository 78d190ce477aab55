#pragma once

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

class QComboBox;

namespace comboitems {

// Appends the items (text and data) to the combo box in one insertion: a
// list of hundreds of names is added without a signal and a layout each.
void append(QComboBox *combo, const std::vector<std::pair<QString, QVariant>> &items);

} // namespace comboitems
