// The README with its images, and the licence text with its page, published into the version folder.
#include "common/files.h"
#include "docengine/doc_engine.h"
#include "docengine/api_docs.h"
#include "docengine/markdown_resources.h"
#include "docengine/output_paths.h"
#include "docengine/page_file.h"

namespace fs = std::filesystem;

namespace Quillmark {

// An empty `config.readme` turns the step off before the output folder is created. The source path
// must then pass `confined_source` before anything looks at the file itself.
void DocEngine::write_readme() {
    if (config.readme.empty()) return;
    const std::string output = output_folder(config);
    if (!create_output_folder(logger, output)) return;
    const std::string source = resolve_config_relative(config.config_path, config.readme);
    if (!confined_source(*this, "README source", source)) return;
    SourceState state = check_source(logger, "README source", source);
    // Only `Missing` is reported here; any other state but `Present` ends the step on the next
    // line without a message from this method.
    if (state == SourceState::Missing) logger.error("[Engine] README source not found: " + source);
    if (state != SourceState::Present) return;
    // A folder passes the existence test and reads as empty text.
    std::string text;
    read_whole_file(source, text);
    // The text to publish is the returned one, not `text`: the call gets both the source path and
    // the output folder, so it has to run before the write below.
    std::string published = copy_markdown_resources(logger, text, source, output, source_root_folder(*this));
    const fs::path target = fs::path(output) / "README.md";
    if (!write_text_file(target, published)) logger.error("[Engine] Cannot write " + target.string());
    logger.info("[Engine] Generated: README.md");
}

// Unlike `write_readme`, this has no `check_source` step: the read itself decides whether the
// source exists, and the text goes out unchanged.
void DocEngine::write_license() {
    if (config.license.empty()) return;
    const std::string output = output_folder(config);
    if (!create_output_folder(logger, output)) return;
    const std::string source = resolve_config_relative(config.config_path, config.license);
    if (!confined_source(*this, "License source", source)) return;
    std::string text;
    if (!read_whole_file(source, text)) {
        logger.error("[Engine] License source not found: " + source);
        return;
    }
    const fs::path target = fs::path(output) / "LICENSE.md";
    if (!write_text_file(target, text)) logger.error("[Engine] Cannot write " + target.string());
    logger.info("[Engine] Generated: LICENSE.md");
    const fs::path page = fs::path(output) / "license.html";
    // A documented class or header can own the name license.html, so its page is kept and only the
    // licence page is dropped; LICENSE.md has been handled by then.
    if (is_generated_page(page)) {
        logger.error("[Engine] License page skipped: license.html is the reference page of a class or header");
        return;
    }
    page_writer.write_license_page(page.string(), config);
    logger.info("[Engine] Generated: license.html");
}

}  // namespace Quillmark
