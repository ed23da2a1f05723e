// Box layouts whose children give way in order when the room is short.
#pragma once

#include <QBoxLayout>

namespace Lumora {

// A box layout whose children give way by their shrink rank, the highest first (1 when not set); in a
// row that is not itself inside a row, one-line labels are then squeezed out from the row's end backwards.
QBoxLayout* make_priority_box_layout(QBoxLayout::Direction direction, QWidget* parent);

// Gives the outer widget of a child its shrink rank; a negative rank clears it.
void mark_shrink(QWidget* outer, double shrink);

}  // namespace Lumora
