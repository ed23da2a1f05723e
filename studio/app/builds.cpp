// Site and project builds: quillmark-cli started through the model's process hook, its porcelain lines
// read as they arrive.
#include "studio/app/builds.h"

#include <system_error>

#include "common/executable_path.h"
#include "studio/app/field_edits.h"

namespace Quillmark {
namespace {

namespace fs = std::filesystem;

// The log and the editor's text grow together, each by the line alone, so a long build costs no more per
// line at its end than at its start. The text is set whole again only when something else replaced it.
void append_line(Lumora::VApp& app, std::string& log, const std::string& editor_path, const std::string& text) {
    const std::string* shown = app.text_override(editor_path);
    if (!shown || shown->size() != log.size()) app.set_text_override(editor_path, log);
    if (!log.empty()) {
        log += '\n';
        app.append_text_override(editor_path, "\n");
    }
    log += text;
    app.append_text_override(editor_path, text);
}

using Append = void (*)(Configurator&, const std::string&);

// Porcelain lines are a kind letter, a tab and the text. Only the site panel reads "O" (its output
// folder, given output_dir); other letters and other shapes are shown whole.
void read_porcelain_line(Configurator& c, const std::string& line, const std::string& advanced_checkbox,
                         std::string* output_dir, std::size_t& errors, Append append) {
    const char kind = line.size() >= 2 && line[1] == '\t' ? line[0] : '\0';
    if (kind == 'O' && output_dir) {
        *output_dir = line.substr(2);
    } else if (kind == 'I' || kind == 'E') {
        if (kind == 'E') ++errors;
        append(c, line.substr(2));
    } else if (kind == 'A') {
        if (c.app.is_checked(advanced_checkbox)) append(c, line.substr(2));
    } else {
        append(c, line);
    }
}

// A run that logged errors says so at its end, however it exited: the site build goes on past a project
// it had to leave out. Under the log, a result line in the error colour says it too.
void end_log(Configurator& c, Append append, const std::string& prefix, int code, std::size_t errors,
             const std::string& result_path) {
    if (code == -1) append(c, prefix + " Error: quillmark-cli did not run (" + cli_not_run_reason() + ").");
    const std::string counted = std::to_string(errors) + (errors == 1 ? " error" : " errors");
    append(c, "");
    append(c, code != 0 ? "=== Build Failed ==="
              : errors  ? "=== Build Complete, " + counted + " ==="
                        : "=== Build Complete ===");
    std::string result;
    if (code != 0)
        result = errors ? "Failed with " + counted + "." : "Failed.";
    else if (errors)
        result = "Finished with " + counted + ": the lines above say what was left out.";
    c.app.set_text_override(result_path, result);
    c.app.set_visible(result_path, !result.empty());
}

// A new run starts with an empty log, no errors and no result line.
void start_log(Configurator& c, std::string& log, std::size_t& errors, const std::string& editor,
               const std::string& result) {
    log.clear();
    errors = 0;
    c.app.set_text_override(editor, "");
    c.app.set_visible(result, false);
}

void open_folder(Configurator& c, const fs::path& folder, const std::string& what) {
    std::error_code error;
    if (folder.empty()) {
        show_message(c.message, "Couldn't Open", "There is no " + what + " to open yet: build first.");
        return;
    }
    if (!fs::is_directory(folder, error)) {
        show_message(c.message, "Couldn't Open", "Could not open " + folder.string() + ": the folder does not exist.");
        return;
    }
    const fs::path absolute = fs::absolute(folder, error);
    if (error || !c.app.open_url_handler) {
        show_message(c.message, "Couldn't Open", "Could not open " + folder.string() + ".");
        return;
    }
    c.app.open_url_handler(file_url(absolute.lexically_normal()));
}

}  // namespace

std::string cli_not_run_reason() {
    const fs::path folder = executable_dir();
    if (folder.empty()) return "expected beside this executable";
    return "expected beside this executable: " + (folder / CLI_PROGRAM).string();
}

std::string file_url(const fs::path& path) {
    std::string text = path.generic_string();
    if (text.empty() || text.front() != '/') text.insert(text.begin(), '/');
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (const unsigned char byte : text) {
        const bool kept = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                          (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~' ||
                          byte == '/' || byte == ':';
        if (kept) {
            url += static_cast<char>(byte);
        } else {
            url += '%';
            url += hex[byte >> 4];
            url += hex[byte & 0xF];
        }
    }
    return url;
}

void append_build_log(Configurator& c, const std::string& text) {
    append_line(c.app, c.build.log, SITE_OUTPUT_EDITOR, text);
}

void append_project_build_log(Configurator& c, const std::string& text) {
    append_line(c.app, c.project.build_log, PROJECT_OUTPUT_EDITOR, text);
}

void set_site_build_busy(Configurator& c, bool busy) { c.app.set_node_state(SITE_BUILD_BUTTON, "Disabled", busy); }

void set_project_build_busy(Configurator& c, bool busy) {
    c.app.set_node_state(PROJECT_BUILD_BUTTON, "Disabled", busy);
}

void on_build_output_line(Configurator& c, const std::string& line) {
    read_porcelain_line(c, line, SITE_ADVANCED_CHECKBOX, &c.build.output_dir, c.build.errors, append_build_log);
}

void on_project_build_output_line(Configurator& c, const std::string& line) {
    read_porcelain_line(c, line, PROJECT_ADVANCED_CHECKBOX, nullptr, c.project.build_errors, append_project_build_log);
}

void on_site_build_exit(Configurator& c, int code) {
    end_log(c, append_build_log, "[Site]", code, c.build.errors, SITE_BUILD_RESULT);
    c.build.running = false;
    set_site_build_busy(c, false);
    // A listing that ended during this build left the project button Disabled: give it its state back.
    set_project_build_busy(c, c.project.pending_count == 0);
}

void on_project_build_exit(const std::shared_ptr<Configurator>& c, int code) {
    end_log(*c, append_project_build_log, "[Build]", code, c->project.build_errors, PROJECT_BUILD_RESULT);
    c->build.running = false;
    set_site_build_busy(*c, false);
    // The project button stays Disabled until the listing below counts the pending versions again.
    if (c->list_versions) c->list_versions();
}

void run_site_build(const std::shared_ptr<Configurator>& c) {
    if (c->build.running) return;
    if (c->current.kind != ConfigKind::Site || c->current.path.empty()) return;
    save_pending_edits(*c);
    c->build.running = true;
    set_site_build_busy(*c, true);
    start_log(*c, c->build.log, c->build.errors, SITE_OUTPUT_EDITOR, SITE_BUILD_RESULT);
    c->build.output_dir.clear();
    const std::string path = c->current.path;
    if (c->app.is_checked(SITE_ADVANCED_CHECKBOX)) append_build_log(*c, "[Site] Config: " + path);
    std::weak_ptr<Configurator> weak = c;
    c->app.run_process(
        {CLI_PROGRAM, "site", "build", path, "--porcelain"},
        [weak](const std::string& line) {
            if (auto self = weak.lock()) on_build_output_line(*self, line);
        },
        [weak](int code) {
            if (auto self = weak.lock()) on_site_build_exit(*self, code);
        });
}

void run_project_build(const std::shared_ptr<Configurator>& c) {
    if (c->build.running) return;
    const std::string path = c->edits.path;
    if (path.empty() || c->project.pending_count == 0) return;
    save_pending_edits(*c);
    c->build.running = true;
    set_project_build_busy(*c, true);
    start_log(*c, c->project.build_log, c->project.build_errors, PROJECT_OUTPUT_EDITOR, PROJECT_BUILD_RESULT);
    if (c->app.is_checked(PROJECT_ADVANCED_CHECKBOX)) append_project_build_log(*c, "[Build] Config: " + path);
    std::weak_ptr<Configurator> weak = c;
    c->app.run_process(
        {CLI_PROGRAM, "build", path, "--porcelain"},
        [weak](const std::string& line) {
            if (auto self = weak.lock()) on_project_build_output_line(*self, line);
        },
        [weak](int code) {
            if (auto self = weak.lock()) on_project_build_exit(self, code);
        });
}

void open_site_output(Configurator& c) { open_folder(c, c.build.output_dir, "output folder"); }

void open_project_versions_folder(Configurator& c) {
    if (c.edits.path.empty()) return;
    open_folder(c, fs::path(open_config_folder(c)) / "versions", "versions folder");
}

void install_site_build_panel(const std::shared_ptr<Configurator>& c) {
    c->app.set_visible(SITE_BUILD_RESULT, false);
    c->app.on_click(SITE_BUILD_BUTTON, [c] { run_site_build(c); });
    c->app.on_click(SITE_OUTPUT_BUTTON, [c] { open_site_output(*c); });
}

void install_project_build_panel(const std::shared_ptr<Configurator>& c) {
    c->app.set_visible(PROJECT_BUILD_RESULT, false);
    set_project_build_busy(*c, true);
    c->app.set_visible(PROJECT_BUILD_PANEL + "/Pending Note", false);
    c->app.on_click(PROJECT_BUILD_BUTTON, [c] { run_project_build(c); });
    c->app.on_click(PROJECT_OUTPUT_BUTTON, [c] { open_project_versions_folder(*c); });
}

}  // namespace Quillmark
