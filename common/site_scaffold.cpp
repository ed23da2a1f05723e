/*
 * Creates a new site folder with its two subfolders and a starter configuration. scaffold_site
 * first checks that no configuration is there, then makes the folders, and writes the text from
 * starter_config last. That order matters: a failure while making folders leaves no configuration
 * behind, so a second attempt is not refused.
 */
#include "common/site_scaffold.h"

#include "common/files.h"
#include "common/provenance.h"
#include "common/text_escapes.h"

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

std::string starter_config(const std::string& title) {
    // Joined before quoting, so a quote or backslash in the title is escaped once, as part of the
    // whole value.
    const std::string copyright = "(c) " + local_date("%Y") + " " + title;
    std::string t;
    t += "{\n";
    t += "  \"format\": 1,\n";
    t += "  \"title\": " + json_quote(title) + ",\n";
    t += "  \"description\": \"A new site\",\n";
    t += "  \"copyright\": " + json_quote(copyright) + ",\n";
    t += "  \"output\": \"./output\",\n";
    t += "  \"branding\": {\n";
    t += "    \"tab_text\": " + json_quote(title) + "\n";
    t += "  },\n";
    t += "  \"footer_links\": [],\n";
    t += "  \"projects\": [],\n";
    t += "  \"socials\": [],\n";
    t += "  \"home\": {\n";
    t += "    \"sections\": [\n";
    t += "      { \"type\": \"description\" },\n";
    t += "      { \"type\": \"projects\" },\n";
    t += "      { \"type\": \"socials\" }\n";
    t += "    ]\n";
    t += "  },\n";
    t += "  \"pages\": {\n";
    t += "    \"home_title\": " + json_quote(title) + "\n";
    t += "  }\n";
    t += "}\n";
    return t;
}

}  // namespace

bool scaffold_site(const fs::path& folder, const std::string& title, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    const fs::path config = folder / ".quillmark-site";
    std::error_code ec;
    // The link itself is examined, so even a link that leads nowhere counts as an existing
    // configuration.
    if (fs::symlink_status(config, ec).type() != fs::file_type::not_found && !ec)
        return fail(".quillmark-site already exists in " + folder.string());

    // Creates the site folder too when it is missing; folders already there are no error.
    fs::create_directories(folder / "content-fragments", ec);
    if (ec) return fail("Could not create site directory: " + ec.message());
    fs::create_directories(folder / "images", ec);
    if (ec) return fail("Could not create site images directory: " + ec.message());

    // Creating rather than overwriting covers a file that appears after the check above.
    if (!create_new_text_file(config, starter_config(title.empty() ? "My Site" : title)))
        return fail("Could not write " + config.string());
    return true;
}

}  // namespace Quillmark
