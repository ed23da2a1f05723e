// Frames, panel tabs and the two question dialogs.
#include "studio/app/frame.h"

#include "studio/app/app_paths.h"

namespace Quillmark {

// Only composes the node paths below the frame's root and touches no window. The tabs are filled
// in by install_frames, and the active tab starts empty, which activate_panel_tab relies on.
std::shared_ptr<Shell> create_shell(const std::string& frame_path) {
    auto shell = std::make_shared<Shell>();
    shell->root_path = frame_path;
    shell->editor_panel_path = frame_path + "/Editor Panel";
    shell->sidebar_path = shell->editor_panel_path + "/Sidebar";
    shell->panels_path = shell->editor_panel_path + "/Panels";
    shell->text_panel_path = frame_path + "/Text Panel";
    shell->text_editor_path = shell->text_panel_path + "/Text Editor";
    shell->text_status_bar_path = shell->text_panel_path + "/Status Bar";
    shell->text_status_message_path = shell->text_status_bar_path + "/Status Message";
    shell->text_save_button_path = shell->text_status_bar_path + "/Save Button";
    return shell;
}

std::string opened_name(const std::string& url) {
    const std::string scheme = "file://";
    if (url.rfind(scheme, 0) != 0) return url;
    std::string path;
    for (std::size_t i = scheme.size(); i < url.size(); ++i) {
        const auto digit = [](char ch) {
            return ch >= '0' && ch <= '9'   ? ch - '0'
                   : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                   : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                                            : -1;
        };
        // A percent sign without two hex digits after it is kept as it stands, so "50%" and "%zz"
        // pass through. The bound is checked before the digits are read.
        if (url[i] == '%' && i + 2 < url.size() && digit(url[i + 1]) >= 0 && digit(url[i + 2]) >= 0) {
            path += static_cast<char>(digit(url[i + 1]) * 16 + digit(url[i + 2]));
            // Skips the two digits; the loop's own step passes the percent sign.
            i += 2;
        } else {
            path += url[i];
        }
    }
    return path;
}

void show_message(const MessageDialog& dialog, const std::string& title, const std::string& text) {
    dialog.app->set_text_override(dialog.path + "/Titlebar/Title", title);
    dialog.app->set_text_override(dialog.path + "/Body/Message", text);
    dialog.app->set_visible(dialog.path, true);
}

// One dialog serves both kinds of question, so everything show_save_question changes is set back
// here: the Save answer, its button and the look of the Confirm button. The continuation runs from
// the button handler in install_dialogs, not from here.
void show_confirm(const ConfirmDialog& dialog, const std::string& title, const std::string& text,
                  const std::string& confirm_label, std::function<void()> continuation) {
    dialog.app->set_text_override(dialog.path + "/Titlebar/Title", title);
    dialog.app->set_text_override(dialog.path + "/Body/Message", text);
    dialog.app->set_text_override(dialog.path + "/Body/Actions/Confirm Button/Label", confirm_label);
    *dialog.pending = std::move(continuation);  // an unanswered earlier question goes unrun
    *dialog.save = nullptr;
    dialog.app->set_visible(dialog.path + "/Body/Actions/Save Button", false);
    dialog.app->set_node_state(dialog.path + "/Body/Actions/Confirm Button", "Secondary", false);
    dialog.app->set_visible(dialog.path, true);
}

void show_save_question(const ConfirmDialog& dialog, const std::string& title, const std::string& text,
                        const std::string& save_label, std::function<void()> save, std::function<void()> discard) {
    // Has to come first, because show_confirm empties the Save answer and hides its button.
    // Discard takes the Confirm button's place and its holder.
    show_confirm(dialog, title, text, "Discard", std::move(discard));
    dialog.app->set_text_override(dialog.path + "/Body/Actions/Save Button/Label", save_label);
    *dialog.save = std::move(save);
    dialog.app->set_visible(dialog.path + "/Body/Actions/Save Button", true);
    // Save is the answer Enter gives, and looks it; Discard steps back.
    dialog.app->set_node_state(dialog.path + "/Body/Actions/Confirm Button", "Secondary", true);
}

std::string unsaved_changes_text(const std::string& name, const std::string& consequence) {
    return "The " + name + " has unsaved changes. " + consequence;
}

// Both answers carry their own copy of the follow-up, as either may be the one to run. After
// Discard it runs in any case; after Save only when the save returns true. A failed save or a
// cancel drops it, so the user has to start the action again.
void ask_save_or_discard(const ConfirmDialog& dialog, const std::string& text, std::function<bool()> save,
                         std::function<void()> discard, std::function<void()> then) {
    show_save_question(
        dialog, "Discard changes?", text, "Save",
        [save = std::move(save), then] {
            if (save()) then();
        },
        [discard = std::move(discard), then] {
            discard();
            then();
        });
}

// With nothing unsaved the follow-up runs at once, before this returns; otherwise it waits for the
// answer. Callers must therefore put everything that depends on the answer into it, not after the
// call.
void ask_about_editor(const Configurator& c, const UnsavedGuard& editor, const std::string& consequence,
                      std::function<void()> then) {
    if (!editor.dirty()) {
        then();
        return;
    }
    // The save answer holds copies of the guard and the message dialog, because it runs after this
    // function has returned and its references may be gone.
    ask_save_or_discard(
        c.confirm, unsaved_changes_text(editor.display_name, consequence),
        [message = c.message, editor] {
            if (editor.save()) return true;
            // The question is already hidden when an answer runs, so this message does not compete
            // with it.
            show_message(message, "Couldn't Save", "The " + editor.display_name + "'s file could not be written.");
            return false;
        },
        editor.revert, std::move(then));
}

// Gives the frame's own guard, not a copy, and null when no guard has that name; the first match
// wins. The pointer lasts no longer than the element in the frame's list.
const UnsavedGuard* frame_guard(const Shell& frame, const std::string& name) {
    for (const UnsavedGuard& guard : frame.guards)
        if (guard.display_name == name) return &guard;
    return nullptr;
}

// Sets the drawn text and the field's value together, so that a later app.value reads what the
// user sees.
void set_field_text(Lumora::VApp& app, const std::string& path, const std::string& text) {
    app.set_text_override(path, text);
    app.set_field_value(path, text);
}

// The "Active" state is flipped, not set, so active_tab must match what the sidebar shows. A tab
// switched anywhere else without updating it would leave the wrong one lit.
void activate_panel_tab(Lumora::VApp& app, Shell& frame, const std::string& tab_name) {
    if (tab_name == frame.active_tab) return;
    // Empty on a frame's first call, when no tab is lit yet.
    if (!frame.active_tab.empty()) app.toggle_state(frame.sidebar_path + "/" + frame.active_tab, "Active");
    app.toggle_state(frame.sidebar_path + "/" + tab_name, "Active");
    frame.active_tab = tab_name;
    // Every panel is set, not just the old and new one, so the first call also hides the panels
    // that have not been shown.
    for (const auto& [tab, panel] : frame.panel_tabs) app.set_visible(frame.panels_path + "/" + panel, tab == tab_name);
}

void install_dialogs(Configurator& c) {
    Lumora::VApp& app = c.app;
    app.set_visible(CONFIG_PANE_PATH, false);
    for (const std::string& dialog : {NEW_WEBSITE_DIALOG, ADD_PROJECT_DIALOG, ADD_TOPIC_DIALOG, ADD_DEPENDENCY_DIALOG,
                                      PROMOTE_DIALOG, MESSAGE_DIALOG, CONFIRM_DIALOG})
        app.set_visible(dialog, false);

    c.message = MessageDialog{&app, MESSAGE_DIALOG};
    // An open that found no program to open it says so, naming the folder or the address.
    app.open_url_failed = [&app](const std::string& url) {
        show_message(MessageDialog{&app, MESSAGE_DIALOG}, "Couldn't Open",
                     "Could not open " + opened_name(url) + ": no program to open it was found.");
    };
    for (const char* button : {"/Titlebar/Exit Button", "/Body/OK Button"})
        app.on_click(MESSAGE_DIALOG + button, [&app] { app.set_visible(MESSAGE_DIALOG, false); });

    // The two holders are shared: copies of this dialog and the button handlers below all point to
    // the same functions. Questions replace what the holders contain; giving c.confirm new holders
    // later would cut the buttons off from them.
    c.confirm = ConfirmDialog{&app, CONFIRM_DIALOG, std::make_shared<std::function<void()>>(),
                              std::make_shared<std::function<void()>>()};
    const auto pending = c.confirm.pending, save = c.confirm.save;
    for (const char* button : {"/Titlebar/Exit Button", "/Body/Actions/Cancel Button"}) {
        // Leaving the question drops both answers, along with whatever they captured, and runs
        // neither.
        app.on_click(CONFIRM_DIALOG + button, [&app, pending, save] {
            *pending = nullptr;
            *save = nullptr;
            app.set_visible(CONFIRM_DIALOG, false);
        });
    }
    // Hidden and emptied before the answer runs, so the answer may ask a new question.
    for (const auto& [button, holder] :
         {std::pair{"/Body/Actions/Confirm Button", pending}, std::pair{"/Body/Actions/Save Button", save}}) {
        app.on_click(CONFIRM_DIALOG + button, [&app, pending, save, chosen = holder] {
            app.set_visible(CONFIRM_DIALOG, false);
            // Moved into a local first, because the two lines below empty both holders, the chosen
            // one included. An answer that asks again then fills holders that nothing clears after
            // it.
            std::function<void()> answer = std::move(*chosen);
            *pending = nullptr;
            *save = nullptr;
            // Empty when the button is clicked with no question waiting.
            if (answer) answer();
        });
    }
    app.set_visible(CONFIRM_DIALOG + "/Body/Actions/Save Button", false);
}

void install_frames(Configurator& c) {
    c.site_frame = create_shell(SITE_FRAME_PATH);
    // Each pair names a node under the sidebar and its panel under the panels path. The first pair
    // is the tab shown at the start, so the order matters.
    c.site_frame->panel_tabs = {{"Website Tab", "Website Panel"},
                                {"Projects Tab", "Projects Panel"},
                                {"Socials Tab", "Socials Panel"},
                                {"Policies Tab", "Policies Panel"},
                                {"Build Tab", "Build Panel"}};
    c.project_frame = create_shell(PROJECT_FRAME_PATH);
    c.project_frame->panel_tabs = {{"Project Tab", "Project Panel"},   {"Source Tab", "Source Panel"},
                                   {"Readme Tab", "Readme Panel"},     {"License Tab", "License Panel"},
                                   {"Topics Tab", "Topics Panel"},     {"Dependencies Tab", "Dependencies Panel"},
                                   {"Versions Tab", "Versions Panel"}, {"Downloads Tab", "Downloads Panel"},
                                   {"Build Tab", "Build Panel"}};
    // Set before any file is loaded; the save functions refresh the Text view of whichever frame
    // this names.
    c.active_frame = c.site_frame;
    for (const std::shared_ptr<Shell>& frame : {c.site_frame, c.project_frame}) {
        Lumora::VApp& app = c.app;
        for (const auto& [tab, panel] : frame->panel_tabs) {
            // Chosen with the keyboard, the panel's first control takes the focus: the next key edits it.
            app.on_click(frame->sidebar_path + "/" + tab,
                         [&app, frame, tab = tab, focus = frame->panels_path + "/" + panel] {
                             // The panel is made visible before it is given the focus. The handler
                             // shares ownership of the frame, so the paths and the active tab it
                             // uses stay alive with it.
                             activate_panel_tab(app, *frame, tab);
                             app.request_focus(focus);
                         });
        }
        // With no active tab yet, this lights the first one and hides every other panel.
        activate_panel_tab(app, *frame, frame->panel_tabs.front().first);
    }
}

}  // namespace Quillmark
