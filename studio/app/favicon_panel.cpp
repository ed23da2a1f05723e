// Favicon section.
#include "studio/app/favicon_panel.h"

#include <cstdint>
#include <filesystem>
#include <functional>

#include "studio/app/favicon_jobs.h"
#include "studio/app/field_checks.h"
#include "studio/app/field_edits.h"
#include "studio/app/frame_loaders.h"
#include "studio/app/picked_icons.h"
#include "studio/app/site_paths.h"
#include "studio/app/website_panel.h"
#include "studio/config/asset_paths.h"
#include "studio/config/config_edit.h"
#include "studio/config/file_texts.h"
#include "studio/config/text_helpers.h"

namespace Quillmark {

struct FaviconState {
    std::string favicon_source;              // the image the current set is made from
    std::string favicon_background;          // handed to the generator
    std::string favicon_default_background;  // the theme's colour, used while the file names none
    FaviconJobs favicon_jobs;
    // The newest favicon action: an answer to an older one is dropped. A generation that settles where the
    // set is made from (From Logo, Browse, a new logo) keeps its source and answer here until it answers,
    // so a background typed meanwhile regenerates from that source and settles it too.
    std::uint64_t favicon_serial = 0;
    std::string favicon_pending_source;
    std::function<void(const std::string&)> favicon_pending_done;
};

namespace {

namespace fs = std::filesystem;

const std::string HINT = FAVICON_PICKER_PATH + "/Hint";
const std::string FROM_LOGO = FAVICON_PICKER_PATH + "/Controls Row/From Logo Checkbox";
const std::string BACKGROUND = FAVICON_PICKER_PATH + "/Background Row/Background Field";
const std::string BACKGROUND_REASON = FAVICON_PICKER_PATH + "/Background Row/Background Reason";
const char* const PREVIEW_IMAGES[] = {"/Large Cell/Tile/Image", "/Medium Cell/Tile/Image", "/Small Cell/Tile/Image"};
const char* const PREVIEW_FILES[] = {"android-chrome-512x512.png", "favicon-32x32.png", "favicon-16x16.png"};
// What the favicon generator takes as a source: the picked images but GIF.
const std::string FAVICON_SOURCE_FILTER = "Images (*.svg *.png *.jpg *.jpeg *.webp)";
const std::string FAVICON_GENERATED = "Generated into favicon/ (ships with the next build).";

FaviconState& state_of(Configurator& c) { return c.states.get<FaviconState>(); }

// A theme's "Primary" colour, else white.
std::string default_background(const Lumora::VApp& app, const ordered_json& root) {
    std::string key = "Dark (viravurododazede)";
    auto lumora = root.find("lumora");
    if (lumora != root.end() && lumora->is_object()) {
        auto theme = lumora->find("default_theme");
        if (theme != lumora->end() && theme->is_string()) key = theme->get<std::string>();
    }
    std::string colour;
    if (const Lumora::ThemeData* theme = app.theme(key)) colour = theme->colour("Primary");
    return colour.empty() ? "#ffffff" : colour;
}

// A favicon action that makes nothing (From Logo turned off, a site loaded): earlier answers are dropped.
void overtake_favicon_generation(Configurator& c) {
    FaviconState& site = state_of(c);
    ++site.favicon_serial;
    site.favicon_pending_source.clear();
    site.favicon_pending_done = nullptr;
}

void show_favicon_hint(Lumora::VApp& app, const std::string& text) {
    app.set_text_override(HINT, text);
    app.set_visible(HINT, !text.empty());
}

void show_favicon_previews(Lumora::VApp& app, const std::string& site_folder) {
    const fs::path folder = fs::path(site_folder) / "favicon";
    std::error_code ec;
    const bool present = fs::exists(folder / "favicon-32x32.png", ec);
    app.set_visible(FAVICON_PREVIEW_ROW_PATH, present);
    for (std::size_t i = 0; i < 3; ++i)
        app.set_source(FAVICON_PREVIEW_ROW_PATH + PREVIEW_IMAGES[i],
                       present ? (folder / PREVIEW_FILES[i]).string() : "");
}

// Drops the previews at once and shows them again 30 ms later, read from the rewritten files.
void refresh_favicon_previews(const std::shared_ptr<Configurator>& c, const std::string& site_folder) {
    for (const char* image : PREVIEW_IMAGES) c->app.set_source(FAVICON_PREVIEW_ROW_PATH + image, "");
    std::weak_ptr<Configurator> weak = c;
    c->app.after(30, [weak, site_folder] {
        auto self = weak.lock();
        if (self && !self->edits.path.empty() && open_config_folder(*self) == site_folder)
            show_favicon_previews(self->app, site_folder);
    });
}

// Writes "favicon_from_logo" (on: true, and "favicon_source" goes; off: removed) straight into the file.
void save_favicon_from_logo(Configurator& c, bool on) {
    if (c.edits.path.empty()) return;
    save_pending_edits(c);
    ordered_json root;
    if (!read_config_root(c.edits.path, root, nullptr)) return;  // also a root that is not an object
    ordered_json* branding = existing_object(root, "branding");
    if (root.contains("branding") && !branding) return;  // a "branding" of another kind is left alone
    ensure_format_first(root);
    if (on) {
        ordered_json& block = object_member_for_edit(root, "branding");
        block["favicon_from_logo"] = true;
        block.erase("favicon_source");
    } else if (ordered_json* block = existing_object(root, "branding")) {
        block->erase("favicon_from_logo");
    }
    if (!write_json_file(c.edits.path, root)) return;
    c.edits.raw_text = read_file_bytes(c.edits.path).value_or(config_file_text(root));
    set_field_text(c.app, c.site_frame->text_editor_path, c.edits.raw_text);
}

// Starts one generation of the newest settings; its answer is dropped once a later action overtakes it.
void start_generation(const std::shared_ptr<Configurator>& c, const std::string& site_folder, const std::string& source,
                      std::function<void(const std::string&)> done) {
    const std::uint64_t serial = ++state_of(*c).favicon_serial;
    const FaviconGenerator generator = favicon_hook();
    if (!generator) {
        state_of(*c).favicon_pending_source.clear();
        state_of(*c).favicon_pending_done = nullptr;
        done("Favicon generation is unavailable in this build.");
        return;
    }
    FaviconRequest request{source, (fs::path(site_folder) / "favicon").string(), state_of(*c).favicon_background};
    if (c->app.post_handler) show_favicon_hint(c->app, "Generating the favicon set\u2026");
    // The answer belongs to the configuration open now: a tab id is never reused, so a site closed and
    // opened again in the meantime does not take it either.
    const std::string id = c->current.id, path = c->edits.path;
    std::weak_ptr<Configurator> weak = c;
    state_of(*c).favicon_jobs.run(c->app.post_handler, generator, std::move(request),
                                  [weak, id, path, serial, done = std::move(done)](const std::string& message) {
                                      auto self = weak.lock();
                                      if (!self || self->current.id != id || self->edits.path != path) return;
                                      if (state_of(*self).favicon_serial != serial)
                                          return;  // overtaken by a later action
                                      state_of(*self).favicon_pending_source.clear();
                                      state_of(*self).favicon_pending_done = nullptr;
                                      done(message);
                                  });
}

// Generates the site's set from the source on the current background; done gets "" or the message to
// show, on the user-interface thread, unless the site is no longer the one open by then or a later
// favicon action overtook it. The source and answer stay pending until then: a background typed
// meanwhile makes the set again from that source and answers through the same done.
void generate_site_favicons(const std::shared_ptr<Configurator>& c, const std::string& site_folder,
                            const std::string& source, std::function<void(const std::string&)> done) {
    state_of(*c).favicon_pending_source = source;
    state_of(*c).favicon_pending_done = done;
    start_generation(c, site_folder, source, std::move(done));
}

void copy_picked_favicon_source(const std::shared_ptr<Configurator>& c, const std::string& picked) {
    if (picked.empty() || c->edits.path.empty()) return;
    const std::string site_folder = open_config_folder(*c);
    const std::string target = copy_file_into_dir((fs::path(site_folder) / "images").string(), picked);
    if (target.empty()) return;
    std::weak_ptr<Configurator> weak = c;
    generate_site_favicons(c, site_folder, target, [weak, site_folder, target](const std::string& message) {
        auto self = weak.lock();
        if (!self) return;
        if (!message.empty()) {
            show_favicon_hint(self->app, message);
            return;
        }
        if (self->app.is_checked(FROM_LOGO)) {
            self->app.set_checked(FROM_LOGO, false);
            save_favicon_from_logo(*self, false);
        }
        state_of(*self).favicon_source = target;
        record_config_edit(self, "/branding/favicon_source", "/images/" + fs::path(target).filename().string());
        show_favicon_hint(self->app, FAVICON_GENERATED);
        refresh_favicon_previews(self, site_folder);
    });
}

void click_from_logo(const std::shared_ptr<Configurator>& c) {
    Lumora::VApp& app = c->app;
    if (c->edits.path.empty()) {
        app.set_checked(FROM_LOGO, false);
        return;
    }
    const std::string site_folder = open_config_folder(*c);
    if (!app.is_checked(FROM_LOGO)) {
        overtake_favicon_generation(*c);
        state_of(*c).favicon_source.clear();
        save_favicon_from_logo(*c, false);
        show_favicon_hint(app, "");
        return;
    }
    const std::string logo = tab_preview(*c).logo_file;
    if (logo.empty()) {
        app.set_checked(FROM_LOGO, false);
        show_favicon_hint(app, "Set a logo above first.");
        return;
    }
    std::weak_ptr<Configurator> weak = c;
    generate_site_favicons(c, site_folder, logo, [weak, site_folder, logo](const std::string& message) {
        auto self = weak.lock();
        if (!self) return;
        if (!message.empty()) {
            self->app.set_checked(FROM_LOGO, false);
            show_favicon_hint(self->app, message);
            return;
        }
        state_of(*self).favicon_source = logo;
        save_favicon_from_logo(*self, true);
        show_favicon_hint(self->app, FAVICON_GENERATED);
        refresh_favicon_previews(self, site_folder);
    });
}

// A new logo makes the set again while From Logo is on.
void regenerate_from_new_logo(const std::shared_ptr<Configurator>& c, const std::string& logo) {
    if (!c->app.is_checked(FROM_LOGO)) return;
    const std::string site_folder = open_config_folder(*c);
    std::weak_ptr<Configurator> weak = c;
    generate_site_favicons(c, site_folder, logo, [weak, site_folder, logo](const std::string& message) {
        auto self = weak.lock();
        if (!self) return;
        show_favicon_hint(self->app, message.empty() ? FAVICON_GENERATED : message);
        if (!message.empty()) return;
        state_of(*self).favicon_source = logo;
        refresh_favicon_previews(self, site_folder);
    });
}

// Makes the set again on the current background: from the source still on its way (which it then
// settles), else from the settled one.
void regenerate_on_background(const std::shared_ptr<Configurator>& c) {
    if (c->edits.path.empty()) return;
    const std::string site_folder = open_config_folder(*c);
    if (state_of(*c).favicon_pending_done) {
        start_generation(c, site_folder, state_of(*c).favicon_pending_source, state_of(*c).favicon_pending_done);
        return;
    }
    if (state_of(*c).favicon_source.empty()) return;
    std::weak_ptr<Configurator> weak = c;
    start_generation(c, site_folder, state_of(*c).favicon_source, [weak, site_folder](const std::string& message) {
        auto self = weak.lock();
        if (!self) return;
        show_favicon_hint(self->app, message.empty() ? FAVICON_GENERATED : message);
        if (message.empty()) refresh_favicon_previews(self, site_folder);
    });
}

// The background, a checked field shown as the theme's colour while the file names none; the set is made
// again on the colour the file keeps, when that changed.
const FieldTable FIELDS = {
    {.field = BACKGROUND,
     .pointer = "/branding/favicon_background",
     .check = [](const std::string& text) { return text.empty() || is_hex_colour(text) ? "" : COLOUR_REASON; },
     .reason = BACKGROUND_REASON,
     .kept =
         [](const std::shared_ptr<Configurator>& c, const std::string& kept) {
             FaviconState& state = state_of(*c);
             const std::string colour = kept.empty() ? state.favicon_default_background : kept;
             if (colour == state.favicon_background) return;
             state.favicon_background = colour;
             regenerate_on_background(c);
         },
     .when_empty = [](Configurator& c) { return state_of(c).favicon_default_background; }},
};

}  // namespace

void load_favicon_section(Configurator& c, const ordered_json& root, const std::string& site_folder,
                          const std::string& logo) {
    Lumora::VApp& app = c.app;
    const ordered_json branding = root.contains("branding") ? root["branding"] : ordered_json::object();
    std::string favicon_refusal;

    const bool from_logo = branding.is_object() && branding.contains("favicon_from_logo") &&
                           branding["favicon_from_logo"].is_boolean() && branding["favicon_from_logo"].get<bool>();
    app.set_checked(FROM_LOGO, from_logo);
    state_of(c).favicon_source = from_logo
                                     ? logo
                                     : existing_site_file(site_folder, config_value_text(branding, "favicon_source"),
                                                          "The favicon source", favicon_refusal);

    state_of(c).favicon_default_background = default_background(app, root);
    load_field_table(c, FIELDS, root);
    state_of(c).favicon_background = app.value(BACKGROUND);
    show_favicon_hint(app, favicon_refusal);
    show_favicon_previews(app, site_folder);
    overtake_favicon_generation(c);
}

const std::string& favicon_source(Configurator& c) { return state_of(c).favicon_source; }
const std::string& favicon_background(Configurator& c) { return state_of(c).favicon_background; }

void install_favicon_section(const std::shared_ptr<Configurator>& c) {
    c->app.on_click(FAVICON_PICKER_PATH + "/Controls Row/Browse Button", [c] {
        if (c->edits.path.empty()) return;
        const fs::path site_folder = open_config_folder(*c);
        const Lumora::PickRequest request = image_pick_request("Select a favicon source image (copied into your site)",
                                                               (site_folder / "images").string(), site_folder.string(),
                                                               ImagesStart::WhenFolder, FAVICON_SOURCE_FILTER);
        std::weak_ptr<Configurator> weak = c;
        c->app.pick_file(request, [weak](const std::string& picked) {
            if (auto self = weak.lock()) copy_picked_favicon_source(self, picked);
        });
    });
    c->app.on_click(FROM_LOGO, [c] { click_from_logo(c); });
    install_field_table(c, FIELDS);
    on_site_logo_changed(*c, regenerate_from_new_logo);
}

}  // namespace Quillmark
