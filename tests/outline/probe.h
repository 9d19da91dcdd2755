#pragma once
// The engine with its internal functions opened for the tests.
#include "outline/entry_outline.h"

namespace vxtest {

class Probe : public vx::u_entry_outline {
public:
    using u_entry_outline::u_entry_outline;
    using u_entry_outline::pf_eventname;
    using u_entry_outline::pf_getdetails;
    using u_entry_outline::pf_reportoptions;
    using u_entry_outline::pf_script;
};

} // namespace vxtest
