// The order in which a window's inputs are laid out: grid cells row by row and left to right, box
// layouts in their direction, form layouts label then field, nested panels and layouts where they
// stand, every page of a page control in page order. The Enter and Tab order of record editors and
// document headers follows it, so that text typed field after field lands where it is seen.
#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace qz::client {

// True for a control that takes the focus by Tab (an edit, drop-down, check box, grid, button),
// not for a panel, a page control's tab bar or a part of another control.
bool IsInputControl(const QWidget* w);

// The input controls inside the container, in layout order (hidden ones included).
QList<QWidget*> LayoutInputOrder(QWidget* container);

// Chains the container's inputs in the focus chain in layout order.
void SetTabOrderByLayout(QWidget* container);

// The text of the label shown for the control (its buddy, its form-layout label, or the label in the
// grid cell left of it, of it or of the row widget holding it), without a trailing colon; empty
// when none is found.
QString ShownLabelOf(const QWidget* control);

}  // namespace qz::client
