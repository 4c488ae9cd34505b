// Any bytes as the automation port's input, driving a dialog with a control of
// every kind: every line must be answered, and nothing may crash.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "hosts/automation/AutomationHost.h"

namespace {

using namespace platform::ui;

// A dialog opened modally from button 3, so the input can reach a nested dialog with its own OK
// button and edit.
class InnerDialog : public Dialog {
public:
    explicit InnerDialog(UiHost& host) : Dialog(host, "InnerDialog", 200, "inner") {
        add<Button>(IDOK, "OK");
        add<Edit>(10);
    }
};

// Besides one control of each kind, it holds a hidden and a disabled button and an edit capped at
// 8 characters. Its handlers open a nested modal, throw, show a message box, open a file dialog
// and post deferred work.
class EveryControlDialog : public Dialog {
public:
    explicit EveryControlDialog(UiHost& ui) : Dialog(ui, "EveryControlDialog", 100, "fuzz"), m_inner(ui) {
        add<Button>(1, "OK");
        add<Button>(2, "Cancel");
        add<Button>(3, "nested");
        add<Button>(4, "throws");
        add<Button>(5, "hidden").visible = false;
        add<Button>(6, "disabled").enabled = false;
        add<Edit>(7).maxLength = 8;
        add<IpAddressField>(8);
        add<CheckBox>(9, "box");
        add<CheckBox>(10, "radio", true);
        add<ComboBox>(11).setItems({"a", "b", "c"}, 0);
        auto& list = add<ListView>(12);
        list.columns = {{"one", 40}, {"two", 40}};
        list.checkBoxes = true;
        list.addRow({"r0", "x"});
        list.addRow({"r1", "y"});
        add<Slider>(13).maximum = 10;
        add<DatePicker>(14);
        add<TimePicker>(15);
        add<ProgressBar>(16);
        on(3, Event::Clicked, [this] { m_inner.runModal(); });
        on(4, Event::Clicked, [] { throw std::runtime_error("handler failed"); });
        on(9, Event::Clicked, [this] { messageBox("checked", "", MessageButtons::YesNo); });
        on(12, Event::DoubleClicked, [this] { host().fileDialog(FileDialogKind::Open, "*.bin", ""); });
        // The increment is posted rather than done at once, so deferred work also runs while the
        // host serves input.
        on(13, Event::SliderReleased, [this] { host().post([this] { findAs<ProgressBar>(16)->pos++; }); });
    }

private:
    InnerDialog m_inner;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The host reads its input from a file descriptor, so the bytes go into an in-memory file. It
    // is rewound to offset 0 so reading starts at the first byte, and any failure traps.
    int in = ::memfd_create("automation-input", MFD_CLOEXEC);
    // Answers are written to /dev/null and discarded, since only crashes matter.
    int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (in < 0 || out < 0 || ::write(in, data, size) != static_cast<ssize_t>(size) || ::lseek(in, 0, SEEK_SET) != 0)
        __builtin_trap();
    {
        hosts::automation::AutomationHost host(in, out);
        // Each wait is capped at 2 ms.
        host.setMaxWait(std::chrono::milliseconds(2));
        // The host and dialog live in an inner block, so they are destroyed before both
        // descriptors are closed.
        EveryControlDialog dialog(host);
        host.runModal(dialog);
    }
    ::close(in);
    ::close(out);
    return 0;
}
