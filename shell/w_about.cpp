#include "shell/w_about.h"

#include "core/appservice.h"
#include "runtime/ui/registry.h"
#include "shell/dialog_layout.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

// The logo lives in the shell's resources, which a static library must
// register by hand.
static void initShellResources() { Q_INIT_RESOURCE(shell); }

namespace vx {

w_about::w_about() : rt::Window("w_about", rt::WindowType::Response) {
    // Must come before the picture is created, since ":/vxlogo.bmp" is a path inside these
    // resources.
    initShellResources();
    setTitle("About");
    useDialogFont(*this);

    p_1 = new rt::Picture(this, "p_1", ":/vxlogo.bmp");
    p_1->setBorderLowered(true);
    auto *gb_1 = new rt::GroupBox(this, "gb_1");
    st_version = new rt::StaticText(this, "st_version");
    st_version->setFont("Times New Roman", 9, true);
    st_copyright = new rt::StaticText(this, "st_copyright");
    st_copyright->setFont("Arial", 8, false, true);
    st_message = new rt::StaticText(this, "st_message");
    st_message->setFont("Arial", 8, false, true);
    st_message->label()->setWordWrap(true);
    // Two lines of height are reserved here because the text arrives only in "open", after the
    // layout has been built.
    st_message->label()->setMinimumHeight(2 * st_message->label()->fontMetrics().lineSpacing());
    auto *gb_2 = new rt::GroupBox(this, "gb_2");
    st_company = new rt::StaticText(this, "st_company");
    st_company->setFont("Arial", 8, true);
    cb_ok = new rt::CommandButton(this, "cb_ok", "OK");
    cb_ok->setDefault(true);

    auto *lines = new QVBoxLayout(gb_1->box());
    lines->addWidget(st_version->widget());
    lines->addWidget(st_copyright->widget());
    auto *company = new QVBoxLayout(gb_2->box());
    company->addWidget(st_company->widget());

    auto *layout = new QVBoxLayout(surface());
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(p_1->widget(), 0, Qt::AlignHCenter);
    layout->addWidget(gb_1->widget());
    // The contact line stands between the two frames, in neither.
    layout->addWidget(st_message->widget());
    layout->addWidget(gb_2->widget());
    layout->addLayout(buttonRow({cb_ok}));

    on("open", [this] {
        fixedSize(*this);
        // Without an application service the window still opens at its fixed size, but its four
        // texts stay unset and the focus is not moved.
        if (!app) return;
        st_version->setText(app->sys_version);
        st_company->setText(app->company_name);
        st_copyright->setText(app->sys_copyright);
        st_message->setText(app->sys_message);
        cb_ok->SetFocus();
    });
    cb_ok->on("clicked", [this] { rt::Close(this); });
}

} // namespace vx

using vx::w_about;
VX_REGISTER_WINDOW(w_about)
