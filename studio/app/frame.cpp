// Frames, panel tabs and the two question dialogs.
#include "studio/app/frame.h"

#include "studio/app/app_paths.h"

namespace Quillmark {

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

void show_message(const MessageDialog& dialog, const std::string& title, const std::string& text) {
    dialog.app->set_text_override(dialog.path + "/Titlebar/Title", title);
    dialog.app->set_text_override(dialog.path + "/Body/Message", text);
    dialog.app->set_visible(dialog.path, true);
}

void show_confirm(const ConfirmDialog& dialog, const std::string& title, const std::string& text,
                  const std::string& confirm_label, std::function<void()> continuation) {
    dialog.app->set_text_override(dialog.path + "/Titlebar/Title", title);
    dialog.app->set_text_override(dialog.path + "/Body/Message", text);
    dialog.app->set_text_override(dialog.path + "/Body/Actions/Confirm Button/Label", confirm_label);
    *dialog.pending = std::move(continuation);  // an unanswered earlier question goes unrun
    dialog.app->set_visible(dialog.path, true);
}

void set_field_text(Lumora::VApp& app, const std::string& path, const std::string& text) {
    app.set_text_override(path, text);
    app.field_values[path] = text;
}

void activate_panel_tab(Lumora::VApp& app, Shell& frame, const std::string& tab_name) {
    if (tab_name == frame.active_tab) return;
    if (!frame.active_tab.empty()) app.toggle_state(frame.sidebar_path + "/" + frame.active_tab, "Active");
    app.toggle_state(frame.sidebar_path + "/" + tab_name, "Active");
    frame.active_tab = tab_name;
    for (const auto& [tab, panel] : frame.panel_tabs) app.set_visible(frame.panels_path + "/" + panel, tab == tab_name);
}

void install_dialogs(Configurator& c) {
    Lumora::VApp& app = c.app;
    app.set_visible(CONFIG_PANE_PATH, false);
    for (const std::string& dialog : {NEW_WEBSITE_DIALOG, ADD_PROJECT_DIALOG, ADD_TOPIC_DIALOG, ADD_DEPENDENCY_DIALOG,
                                      PROMOTE_DIALOG, MESSAGE_DIALOG, CONFIRM_DIALOG})
        app.set_visible(dialog, false);

    c.message = MessageDialog{&app, MESSAGE_DIALOG};
    for (const char* button : {"/Titlebar/Exit Button", "/Body/OK Button"})
        app.on_click(MESSAGE_DIALOG + button, [&app] { app.set_visible(MESSAGE_DIALOG, false); });

    c.confirm = ConfirmDialog{&app, CONFIRM_DIALOG, std::make_shared<std::function<void()>>()};
    const auto pending = c.confirm.pending;
    for (const char* button : {"/Titlebar/Exit Button", "/Body/Actions/Cancel Button"}) {
        app.on_click(CONFIRM_DIALOG + button, [&app, pending] {
            *pending = nullptr;
            app.set_visible(CONFIRM_DIALOG, false);
        });
    }
    // Hidden and emptied before the answer runs, so the answer may ask a new question.
    app.on_click(CONFIRM_DIALOG + "/Body/Actions/Confirm Button", [&app, pending] {
        app.set_visible(CONFIRM_DIALOG, false);
        std::function<void()> answer = std::move(*pending);
        *pending = nullptr;
        if (answer) answer();
    });
}

void install_frames(Configurator& c) {
    c.site_frame = create_shell(SITE_FRAME_PATH);
    c.site_frame->panel_tabs = {{"Website Tab", "Website Panel"},
                                {"Projects Tab", "Projects Panel"},
                                {"Socials Tab", "Socials Panel"},
                                {"Policies Tab", "Policies Panel"},
                                {"Build Tab", "Build Panel"}};
    c.project_frame = create_shell(PROJECT_FRAME_PATH);
    c.project_frame->panel_tabs = {{"Project Tab", "Project Panel"},     {"Source Tab", "Source Panel"},
                                   {"Readme Tab", "Readme Panel"},       {"License Tab", "License Panel"},
                                   {"Topics Tab", "Topics Panel"},       {"Dependencies Tab", "Dependencies Panel"},
                                   {"Versions Tab", "Versions Panel"},   {"Downloads Tab", "Downloads Panel"},
                                   {"Build Tab", "Build Panel"}};
    c.active_frame = c.site_frame;
    for (const std::shared_ptr<Shell>& frame : {c.site_frame, c.project_frame}) {
        Lumora::VApp& app = c.app;
        for (const auto& pair : frame->panel_tabs) {
            const std::string tab = pair.first;
            app.on_click(frame->sidebar_path + "/" + tab, [&app, frame, tab] { activate_panel_tab(app, *frame, tab); });
        }
        activate_panel_tab(app, *frame, frame->panel_tabs.front().first);
    }
}

}  // namespace Quillmark
