#include "docengine/pages/topics.h"

#include "common/files.h"
#include "docengine/pages/engine_log.h"
#include "docengine/pages/markdown_resources.h"
#include "docengine/pages/output_paths.h"
#include "docengine/pages/page_file.h"
#include "docengine/pages/page_writer.h"
#include "docengine/pages/reference_pages.h"

namespace fs = std::filesystem;

namespace Quillmark {

bool is_plain_file_name(const std::string& name) {
    if (name.empty() || name.front() == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
                  c == '-';
        if (!ok) return false;
    }
    return true;
}

bool ApiPageWriter::write_topics_index(const std::string& output_dir, const std::vector<TopicConfig>& topics,
                                       std::error_code* error) const {
    ordered_json index = ordered_json::array();
    for (const TopicConfig& topic : topics) {
        ordered_json item = ordered_json::object();
        item["label"] = topic.label;
        item["href"] = topic.slug + ".html";
        index.push_back(std::move(item));
    }
    return write_json_document(output_dir, "topics.json", index, error);
}

bool write_topics(const ProjectConfig& config, Logger& logger, CopiedResources* copied) {
    if (config.topics.empty()) return true;
    CopiedResources own;
    if (!copied) copied = &own;
    const std::string output = output_folder(config);
    if (!create_output_folder(logger, output)) return false;
    const fs::path root = source_root_folder(config);
    const ApiPageWriter page_writer(logger);

    bool written = true;
    std::vector<TopicConfig> published;
    for (TopicConfig topic : config.topics) {
        // The slug names files in the output folder: anything that could name another folder is refused.
        if (!is_plain_file_name(topic.slug)) {
            engine_log(logger).error("Topic '" + topic.slug +
                                     "' skipped: its slug must be a plain file name (letters, digits, '.', '_', '-')");
            continue;
        }
        // A slug too long for a file name is shortened the way class page names are; the index links the
        // shortened page, and its Markdown takes the same stem.
        const std::string page_name = fitted_page_name(topic.slug + ".html");
        if (page_name != topic.slug + ".html") {
            engine_log(logger).detail("Topic '" + topic.slug + "': the page name is longer than " +
                                      std::to_string(MAX_FILE_NAME_BYTES) + " bytes; the page is " + page_name);
        }
        const std::string stem = page_name.substr(0, page_name.size() - std::string(".html").size());
        // Earlier generated pages are pruned before the reference is written, so a marked page here is a
        // class or header page of this run: a topic of the same name must not replace it.
        const fs::path page = fs::path(output) / page_name;
        if (is_generated_page(page)) {
            engine_log(logger).error("Topic '" + topic.slug + "' skipped: " + page.filename().string() +
                                     " is the reference page of a class or header");
            continue;
        }
        const std::string source = resolve_config_relative(config.config_path, topic.source);
        const std::string what = "Topic '" + topic.slug + "' source";
        if (!confined_source(config, logger, what, source)) {
            written = false;  // the version fails, as with an unreadable source
        } else {
            SourceState state = check_source(logger, what, source);
            if (state == SourceState::Present) {
                std::string text;
                // An unreadable source (a folder, a read error) is never published as an empty topic.
                if (!read_whole_file(source, text)) {
                    engine_log(logger).error("Cannot read " + what + " " + source + "; the topic is not published");
                    written = false;
                    continue;
                }
                std::string published_text = copy_markdown_resources(logger, text, source, output, root, copied);
                const fs::path target = fs::path(output) / (stem + ".md");
                if (std::error_code cause; !write_output_file(target, published_text, &cause)) {
                    engine_log(logger).error(cannot_write(target, cause));
                    written = false;
                }
            } else if (state == SourceState::Missing) {
                engine_log(logger).error(what + " not found: " + source);
            } else {
                written = false;  // check_source has named it
                continue;
            }
        }
        if (page_writer.write_topic_page(page.string(), topic, config))
            engine_log(logger).info("Generated: " + page_name);
        else
            written = false;
        topic.slug = stem;
        published.push_back(std::move(topic));
    }

    if (std::error_code cause; !page_writer.write_topics_index(output, published, &cause)) {
        engine_log(logger).error(cannot_write(fs::path(output) / "topics.json", cause));
        return false;
    }
    engine_log(logger).info("Generated: topics.json");
    return written;
}

}  // namespace Quillmark
