#pragma once
// Small helpers for laying out the shell's dialogs with Qt layouts.
#include "runtime/ui/controls.h"
#include "runtime/ui/window.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>

#include <initializer_list>

namespace vx {

// The dialog's font: Arial (its metric twin on this system), 9 points.
inline void useDialogFont(rt::Window &w, int points = 9) { w.surface()->setFont(QFont("Arial", points)); }

// A row of buttons at the right, as dialogs have them.
inline QHBoxLayout *buttonRow(std::initializer_list<rt::CommandButton *> buttons) {
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (auto *b : buttons) {
        b->button()->setMinimumWidth(90);
        row->addWidget(b->widget());
    }
    return row;
}

// A dialog that keeps the size its contents ask for.
inline void fixedSize(rt::Window &w) {
    if (w.host() && w.host()->layout()) w.host()->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace vx
