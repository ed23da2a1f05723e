// The Topics panel: the topics of the source-root manifest, one shown at a time with its four fields and
// its Markdown file, and the Add Topic dialog.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/json_io.h"
#include "studio/app/app_state.h"

namespace Quillmark {

// Loader step: the selector, the fields and the file of the topic shown, from the manifest just read.
void load_topics(Configurator& c, const ordered_json& manifest);

// The topic editor follows the Source Field (used when the source path changes).
void reload_topic_file(Configurator& c);

// "/build/topics/<index shown>/<key>".
std::string topic_pointer(Configurator& c, const std::string& key);

// The position of the topic shown.
std::uint64_t shown_topic(Configurator& c);
// The next load shows the topic appended last.
void show_added_topic_next(Configurator& c);

// The manifest of the open project's source root.
std::string open_manifest_path(const Configurator& c);

// The topic editor with its guard, the fields, the selector and Remove.
void install_topics_panel(const std::shared_ptr<Configurator>& c);
// The Add Topic dialog and the Add button that opens it.
void install_add_topic_dialog(const std::shared_ptr<Configurator>& c);

}  // namespace Quillmark
