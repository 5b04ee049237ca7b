// A driver script run on a small headless window with a few identified views. Lines naming a
// path ("/") are dropped and the run happens inside a scratch folder, so that screenshots and
// dumps the fuzzer invents land only there. "kill" lines are dropped too (however the driver
// would read them, comments included): that command ends the process on purpose, as a crash
// would, which the fuzzer would take for a finding.
#include "FuzzFolder.hpp"

#include "app/ScriptDriver.hpp"
#include "platform/ui/views/Application.hpp"
#include "platform/ui/views/ApplicationDelegate.hpp"
#include "platform/ui/views/View.hpp"

#include <cstdint>
#include <sstream>
#include <unistd.h>

using app::ScriptDriver;

namespace {

struct Harness {
    Harness() : backend({"fuzz", {320, 240}, ui::UserInterfaceIdiom::Pad}, 1)
    {
        if (chdir(fuzz::scratchFolder().c_str()) != 0)
            std::abort();
        window = backend.makeWindow();
        auto root = ui::View::create({0, 0, 320, 240});
        for (int i = 0; i < 3; ++i) {
            auto view = ui::View::create({10.0 + 100 * i, 10, 80, 80});
            view->accessibilityIdentifier = "thumb." + std::to_string(i);
            root->addSubview(view);
        }
        window->setRootView(root);
        ui::Application::shared().launch(delegate, window);
    }
    backend::HeadlessBackend backend;
    ui::ApplicationDelegate delegate;
    std::shared_ptr<ui::Window> window;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Harness harness;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string script, line;
    while (std::getline(in, line)) {
        // The command word as the driver reads it: after a '#' the line is a comment, so
        // "kill#" is a kill too.
        std::string command;
        std::istringstream(line.substr(0, line.find('#'))) >> command;
        if (line.find('/') == std::string::npos && command != "kill")
            script += line + "\n";
    }
    ScriptDriver driver(harness.backend, *harness.window);
    driver.run(script);
    return 0;
}
