/*
 * Wraps a sunken QFrame as a control and turns Qt's context menu request into the "rbuttondown"
 * event, with the position converted from pixels to units.
 */
#include "dictionary/grid_control.h"

#include "runtime/ui/units.h"
#include "runtime/ui/window.h"

#include <QFrame>

namespace vx {

DataWindowControl::DataWindowControl(rt::Window *parent, std::string name)
    : rt::Control(parent, std::move(name), new QFrame) {
    auto *frame = static_cast<QFrame *>(widget());
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Qt emits customContextMenuRequested only under this policy.
    frame->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(frame, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        rt::EventArgs args;
        args.wordparm = rt::PixelsToUnitsX(p.x());
        args.longparm = rt::PixelsToUnitsY(p.y());
        fire("rbuttondown", args);
    });
}

} // namespace vx
