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
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool ApiPageWriter::write_topics_index(const std::string& output_dir, const std::vector<TopicConfig>& topics) const {
    ordered_json index = ordered_json::array();
    for (const TopicConfig& topic : topics) {
        ordered_json item = ordered_json::object();
        item["label"] = topic.label;
        item["href"] = topic.slug + ".html";
        index.push_back(std::move(item));
    }
    return write_json_document(output_dir, "topics.json", index);
}

void write_topics(const ProjectConfig& config, Logger& logger, CopiedResources* copied) {
    if (config.topics.empty()) return;
    CopiedResources own;
    if (!copied) copied = &own;
    const std::string output = output_folder(config);
    if (!create_output_folder(logger, output)) return;
    const fs::path root = source_root_folder(config);
    const ApiPageWriter page_writer(logger);

    std::vector<TopicConfig> published;
    for (const TopicConfig& topic : config.topics) {
        // The slug names files in the output folder: anything that could name another folder is refused.
        if (!is_plain_file_name(topic.slug)) {
            engine_log(logger).error("Topic '" + topic.slug +
                         "' skipped: its slug must be a plain file name (letters, digits, '.', '_', '-')");
            continue;
        }
        // Earlier generated pages are pruned before the reference is written, so a marked page here is a
        // class or header page of this run: a topic of the same name must not replace it.
        const fs::path page = fs::path(output) / (topic.slug + ".html");
        if (is_generated_page(page)) {
            engine_log(logger).error("Topic '" + topic.slug + "' skipped: " + page.filename().string() +
                         " is the reference page of a class or header");
            continue;
        }
        const std::string source = resolve_config_relative(config.config_path, topic.source);
        const std::string what = "Topic '" + topic.slug + "' source";
        if (confined_source(config, logger, what, source)) {
            SourceState state = check_source(logger, what, source);
            if (state == SourceState::Present) {
                std::string text;
                read_whole_file(source, text);
                std::string published_text = copy_markdown_resources(logger, text, source, output, root, copied);
                const fs::path target = fs::path(output) / (topic.slug + ".md");
                if (!write_text_file(target, published_text))
                    engine_log(logger).error("Cannot write " + target.string());
            } else if (state == SourceState::Missing) {
                engine_log(logger).error(what + " not found: " + source);
            }
        }
        page_writer.write_topic_page(page.string(), topic, config);
        engine_log(logger).info("Generated: " + topic.slug + ".html");
        published.push_back(topic);
    }

    if (!page_writer.write_topics_index(output, published))
        engine_log(logger).error("Cannot write " + (fs::path(output) / "topics.json").string());
    engine_log(logger).info("Generated: topics.json");
}

}  // namespace Quillmark
