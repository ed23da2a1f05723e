#include "studio/app/shortcuts.h"

#include <string>

#include "studio/app/app_paths.h"

namespace Quillmark {

void install_shortcuts(const std::shared_ptr<Configurator>& c) {
    std::weak_ptr<Configurator> weak = c;
    // Outside the Text view, the framework saves the file editor around the focus.
    c->app.on_key("Ctrl+S", [weak](const std::string&) {
        auto c = weak.lock();
        if (!c || !c->active_frame || c->current.id.empty()) return false;
        const Shell& frame = *c->active_frame;
        if (frame.current_view != "text") return false;
        Lumora::dispatch_event(c->app, frame.text_save_button_path, "click");
        return true;
    });
    // Open a configuration from anywhere, as the home screen's Open button does.
    c->app.on_key("Ctrl+O", [weak](const std::string&) {
        auto c = weak.lock();
        if (!c) return false;
        Lumora::dispatch_event(c->app, APP_PANE_PATH + "/Home/Open Button", "click");
        return true;
    });
    // The tab's close button reports its list intent; the same intent closes the current one.
    c->app.on_key("Ctrl+W", [weak](const std::string&) {
        auto c = weak.lock();
        if (!c || c->current.id.empty()) return false;
        return c->app.run_intent("leftTabs", c->current.id, "close");
    });
}

}  // namespace Quillmark
