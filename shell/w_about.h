#pragma once
// The About box: logo, version, copyright, contact line and company name.
#include "runtime/ui/controls.h"
#include "runtime/ui/window.h"

namespace vx {

class w_about : public rt::Window {
    Q_OBJECT
public:
    w_about();

    rt::Picture *p_1;
    rt::StaticText *st_version;
    rt::StaticText *st_copyright;
    rt::StaticText *st_message;
    rt::StaticText *st_company;
    rt::CommandButton *cb_ok;
};

} // namespace vx
